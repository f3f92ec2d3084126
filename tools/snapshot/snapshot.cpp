// quilm-snapshot <resources-folder> <output.png>
//
// Opens the instrument's editor offscreen, with fenk.uidesc from the given folder (normally the
// built bundle's Contents/Resources), at the parameters' defaults, and writes it as a PNG.
#include "controller.h"

#include "vstgui/lib/coffscreencontext.h"
#include "vstgui/plugin-bindings/vst3editor.h"

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <resources-folder> <output.png>\n", argv[0]);
        return 2;
    }
    VSTGUI::setResourceFolderOverride(argv[1]);

    int result = 1;
    auto* controller = new quilm::Controller;
    if (controller->initialize(nullptr) == Steinberg::kResultOk) {
        Steinberg::IPlugView* view = controller->createView(Steinberg::Vst::ViewType::kEditor);
        auto* editor = dynamic_cast<VSTGUI::VST3Editor*>(view);
        if (editor && editor->openOffscreen()) {
            auto image = VSTGUI::drawViewOffscreen(editor->getFrame());
            if (image && image->writePNG(argv[2]))
                result = 0;
            else
                std::fprintf(stderr, "could not write %s\n", argv[2]);
            editor->removed();
        } else {
            std::fprintf(stderr, "no editor: is %s/fenk.uidesc there and readable?\n", argv[1]);
        }
        if (view)
            view->release();
        controller->terminate();
    }
    controller->release();
    return result;
}
