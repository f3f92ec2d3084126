// The controller hands the editor a header view for the custom view name "QuilmHeader" and
// for nothing else. Called through the delegate interface, the way the editor finds it.
#include "brandheader.h"
#include "controller.h"

#include "vstgui/lib/cvstguitimer.h"
#include "vstgui/uidescription/uiattributes.h"

#include <gtest/gtest.h>

namespace quilm {
namespace {

struct ControllerHolder
{
    Controller* controller = new Controller;
    ~ControllerHolder() { controller->release(); }
};

TEST(CreateCustomView, OnlyTheExactNameMakesAHeader)
{
    ControllerHolder holder;
    VSTGUI::IVST3EditorDelegate* delegate = dynamic_cast<VSTGUI::IVST3EditorDelegate*>(
        static_cast<Steinberg::Vst::IEditController*>(holder.controller));
    ASSERT_NE(delegate, nullptr);
    // The attributes name the header in every case: only the name argument counts.
    VSTGUI::UIAttributes attributes;
    attributes.setAttribute("custom-view-name", "QuilmHeader");

    struct Case
    {
        const char* name;
        bool header;
    };
    const Case cases[] = {
        {"QuilmHeader", true}, {"quilmheader", false}, {"QuilmHeader ", false},
        {"QuilmHeade", false}, {"", false},             {nullptr, false},
    };
    for (const auto& c : cases) {
        const auto running = VSTGUI::Timers::runningCount();
        VSTGUI::CView* view = delegate->createCustomView(c.name, attributes, nullptr, nullptr);
        const char* shown = c.name ? c.name : "(null)";
        if (!c.header) {
            EXPECT_EQ(view, nullptr) << shown;
            EXPECT_EQ(VSTGUI::Timers::runningCount(), running) << shown; // nothing was made
            continue;
        }
        ASSERT_NE(dynamic_cast<BrandHeader*>(view), nullptr) << shown;
        EXPECT_EQ(view->getNbReference(), 1) << "the caller's reference alone";
        view->forget();
        EXPECT_EQ(VSTGUI::Timers::runningCount(), running);
    }
}

TEST(CreateCustomView, EveryCallMakesANewHeader)
{
    ControllerHolder holder;
    VSTGUI::UIAttributes attributes;
    VSTGUI::CView* first = holder.controller->createCustomView("QuilmHeader", attributes, nullptr, nullptr);
    VSTGUI::CView* second = holder.controller->createCustomView("QuilmHeader", attributes, nullptr, nullptr);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first, second);
    first->forget();
    second->forget();
}

} // namespace
} // namespace quilm
