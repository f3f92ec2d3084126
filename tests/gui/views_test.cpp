// Views, containers and the frame: repaint requests, mouse routing, ownership; and the
// process-wide timers that views run whether or not they are on screen.
#include "vstgui/lib/cframe.h"
#include "vstgui/lib/cvstguitimer.h"
#include "vstgui/lib/cviewcontainer.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace VSTGUI;

// Records the mouse events it gets, in its own coordinates.
struct MouseView : CView
{
    std::vector<std::pair<char, CPoint>> events;
    explicit MouseView(const CRect& r) : CView(r) {}
    CMouseEventResult onMouseDown(CPoint& where, const CButtonState&) override
    {
        events.push_back({'d', where});
        return kMouseEventHandled;
    }
    CMouseEventResult onMouseMoved(CPoint& where, const CButtonState&) override
    {
        events.push_back({'m', where});
        return kMouseEventHandled;
    }
    CMouseEventResult onMouseUp(CPoint& where, const CButtonState&) override
    {
        events.push_back({'u', where});
        return kMouseEventHandled;
    }
};

struct Tree
{
    SharedPointer<CFrame> frame = makeOwned<CFrame>(CRect(0, 0, 200, 100));
    CViewContainer* panel = new CViewContainer(CRect(10, 20, 110, 70));
    MouseView* below = new MouseView(CRect(5, 5, 15, 15));
    MouseView* above = new MouseView(CRect(5, 5, 15, 15)); // same place, added later: on top

    Tree()
    {
        frame->addView(panel);
        panel->addView(below);
        panel->addView(above);
    }
};

TEST(Views, RepaintRequestsReachTheFrameInItsCoordinates)
{
    Tree tree;
    tree.below->invalid();
    EXPECT_TRUE(tree.frame->getDirtyRect().isEmpty()) << "nothing is asked before the frame opens";

    tree.frame->open();
    tree.frame->takeDirtyRect(); // opening asks for everything
    tree.below->invalid();
    EXPECT_EQ(tree.frame->takeDirtyRect(), CRect(15, 25, 25, 35));

    tree.below->invalidRect(CRect(-50, -50, 8, 8)); // cut to the panel
    EXPECT_EQ(tree.frame->takeDirtyRect(), CRect(10, 20, 18, 28));

    tree.below->setVisible(false);
    tree.frame->takeDirtyRect();
    tree.below->invalid();
    EXPECT_TRUE(tree.frame->takeDirtyRect().isEmpty()) << "a hidden view asks for nothing";

    tree.frame->close();
    tree.above->invalid();
    EXPECT_TRUE(tree.frame->getDirtyRect().isEmpty());
    EXPECT_FALSE(tree.above->isAttached());
}

TEST(Views, TheMouseGoesToTheTopmostEnabledViewUntilRelease)
{
    Tree tree;
    tree.frame->open();
    CPoint down(17, 27), moved(300, -40), up(301, -41);
    tree.frame->onMouseDown(down, kLButton);
    tree.frame->onMouseMoved(moved, kLButton); // far outside: the gesture stays with its view
    tree.frame->onMouseUp(up, kLButton);
    ASSERT_EQ(tree.above->events.size(), 3u);
    EXPECT_EQ(tree.above->events[0], std::make_pair('d', CPoint(7, 7))); // panel coordinates
    EXPECT_EQ(tree.above->events[1], std::make_pair('m', CPoint(290, -60)));
    EXPECT_EQ(tree.above->events[2], std::make_pair('u', CPoint(291, -61)));
    EXPECT_TRUE(tree.below->events.empty());

    tree.above->setMouseEnabled(false); // like the header: the click passes to what lies below
    tree.frame->onMouseDown(down, kLButton);
    EXPECT_EQ(tree.above->events.size(), 3u);
    EXPECT_EQ(tree.below->events.size(), 1u);
}

TEST(Views, ContainersOwnOneReferenceOfEachChild)
{
    auto container = makeOwned<CViewContainer>(CRect(0, 0, 10, 10));
    EXPECT_EQ(container->getNbReference(), 1);
    auto* child = new CView(CRect(0, 0, 1, 1));
    SharedPointer<CView> watcher(child); // 2: the creator's, the watcher's
    ASSERT_TRUE(container->addView(child)); // takes over the creator's
    EXPECT_EQ(child->getNbReference(), 2);
    EXPECT_FALSE(container->addView(child)) << "a view has one parent";
    EXPECT_TRUE(container->removeView(child));
    EXPECT_EQ(child->getNbReference(), 1);
    EXPECT_EQ(child->getParentView(), nullptr);

    container->addView(new CView(CRect(0, 0, 1, 1)));
    container->addView(watcher.get());
    watcher->remember(); // the container's, given back below
    container = nullptr; // the container goes, and with it its references
    EXPECT_EQ(watcher->getNbReference(), 1);
}

TEST(Timers, RunWithoutAnyWindowAndFireOncePerCall)
{
    int calls = 0;
    const uint64_t start = Timers::now();
    auto timer = makeOwned<CVSTGUITimer>([&](CVSTGUITimer*) { ++calls; }, 50);
    const std::size_t running = Timers::runningCount();

    Timers::fireDue(start + 49);
    EXPECT_EQ(calls, 0) << "not before one period";
    Timers::fireDue(start + 10'000);
    EXPECT_EQ(calls, 1) << "missed periods are not made up";
    Timers::fireDue(start + 10'000);
    EXPECT_EQ(calls, 1);
    Timers::fireDue(start + 10'050);
    EXPECT_EQ(calls, 2);

    EXPECT_TRUE(timer->stop());
    EXPECT_EQ(Timers::runningCount(), running - 1);
    Timers::fireDue(start + 20'000);
    EXPECT_EQ(calls, 2);
    EXPECT_TRUE(timer->start());
    timer = nullptr; // releasing a running timer stops it
    EXPECT_EQ(Timers::runningCount(), running - 1);
    Timers::fireDue(start + 30'000);
    EXPECT_EQ(calls, 2);
}

TEST(Timers, CallbacksMayStopOrReleaseTimers)
{
    const uint64_t later = Timers::now() + 10'000;
    // One timer releases the other, whose time has come too, and then itself.
    SharedPointer<CVSTGUITimer> first, second;
    int secondCalls = 0;
    first = makeOwned<CVSTGUITimer>([&](CVSTGUITimer*) {
        second = nullptr;
        first = nullptr;
    }, 10);
    second = makeOwned<CVSTGUITimer>([&](CVSTGUITimer*) { ++secondCalls; }, 10);
    Timers::fireDue(later);
    EXPECT_FALSE(first);
    EXPECT_EQ(secondCalls, 0) << "a timer released by an earlier callback is not called";

    int calls = 0;
    auto self = makeOwned<CVSTGUITimer>([&](CVSTGUITimer* t) {
        ++calls;
        t->stop();
    }, 10);
    Timers::fireDue(later);
    Timers::fireDue(later + 1'000);
    EXPECT_EQ(calls, 1);
}

} // namespace
