# The VST 3 SDK's interfaces, base library and component/controller classes come from
# Debian's juce-modules-source-data package. Its sources are compiled here into the
# static library `vst3sdk`; nothing of it is copied into this repository.

set(VST3_SDK_ROOT "/usr/share/juce/modules/juce_audio_processors/format_types/VST3_SDK"
    CACHE PATH "Folder holding the VST 3 SDK's pluginterfaces, base and public.sdk")

if(NOT EXISTS "${VST3_SDK_ROOT}/pluginterfaces/base/funknown.h"
   OR NOT EXISTS "${VST3_SDK_ROOT}/public.sdk/source/vst/vsteditcontroller.cpp")
  message(FATAL_ERROR
    "The VST 3 SDK was not found at '${VST3_SDK_ROOT}'.\n"
    "Install Debian's package juce-modules-source-data (apt-get install juce-modules-source-data), "
    "or point VST3_SDK_ROOT at a folder with pluginterfaces/, base/ and public.sdk/.")
endif()

set(_sdk "${VST3_SDK_ROOT}")
# No source in the package defines the identifiers of the plug-in view interfaces, which
# EditController's EditorView, CPluginView and the editor layer use: defined here, once, in the
# library whose objects need them (a second definition elsewhere would clash at link time).
file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/vst3sdk_iids.cpp CONTENT
  "#include \"pluginterfaces/gui/iplugview.h\"
namespace Steinberg {
DEF_CLASS_IID (IPlugView)
DEF_CLASS_IID (IPlugFrame)
#if SMTG_OS_LINUX
DEF_CLASS_IID (Linux::IEventHandler)
DEF_CLASS_IID (Linux::ITimerHandler)
DEF_CLASS_IID (Linux::IRunLoop)
#endif
}
")
add_library(vst3sdk STATIC
  ${CMAKE_BINARY_DIR}/vst3sdk_iids.cpp
  ${_sdk}/pluginterfaces/base/conststringtable.cpp
  ${_sdk}/pluginterfaces/base/coreiids.cpp
  ${_sdk}/pluginterfaces/base/funknown.cpp
  ${_sdk}/pluginterfaces/base/ustring.cpp
  ${_sdk}/base/source/baseiids.cpp
  ${_sdk}/base/source/fbuffer.cpp
  ${_sdk}/base/source/fdebug.cpp
  ${_sdk}/base/source/fobject.cpp
  ${_sdk}/base/source/fstreamer.cpp
  ${_sdk}/base/source/fstring.cpp
  ${_sdk}/base/source/updatehandler.cpp
  ${_sdk}/base/thread/source/flock.cpp
  ${_sdk}/public.sdk/source/common/memorystream.cpp
  ${_sdk}/public.sdk/source/common/pluginview.cpp
  ${_sdk}/public.sdk/source/vst/vstbus.cpp
  ${_sdk}/public.sdk/source/vst/vstcomponent.cpp
  ${_sdk}/public.sdk/source/vst/vstcomponentbase.cpp
  ${_sdk}/public.sdk/source/vst/vsteditcontroller.cpp
  ${_sdk}/public.sdk/source/vst/vstinitiids.cpp
  ${_sdk}/public.sdk/source/vst/vstparameters.cpp
)
# The SDK's debug helpers need one of these; RELEASE keeps its assertions and logging out.
target_compile_definitions(vst3sdk PUBLIC RELEASE=1)
target_include_directories(vst3sdk SYSTEM PUBLIC ${_sdk})
target_compile_options(vst3sdk PRIVATE -w)
find_package(Threads REQUIRED)
target_link_libraries(vst3sdk PUBLIC Threads::Threads)
