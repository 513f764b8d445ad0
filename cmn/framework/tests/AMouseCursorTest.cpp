/*
 * Checks how a mouse cursor is chosen and where the pointer position lives. A cursor picked by
 * style number ends up with either a system cursor or a named resource, one picked by name goes to
 * the resources, and a position object works on the pointer of the view it was given.
 */
#include "cmn/framework/AMouseCursor.h"

#include "cmn/framework/AView.h"
#include "cmn/framework/ResourceLibrary.h"
#include "testsupport/AssertCapture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using System = AMouseCursor::SystemCursor;

TEST(AMouseCursorTest, EveryStyleLoadsItsCursor)
{
    struct Case {
        int style;
        System system;
        const char* resource;
    };
    // Styles 13, 15 and -1 give the arrow just as 0 does, while GetStyle still returns the number
    // asked for.
    const Case kCases[] = {
        {0, System::kArrow, nullptr},         {1, System::kCross, nullptr},
        {2, System::kSizeAll, nullptr},       {3, System::kIBeam, nullptr},
        {4, System::kUpArrow, nullptr},       {5, System::kWait, nullptr},
        {6, System::kNone, "vaskocross"},     {7, System::kNone, "largecross"},
        {8, System::kNone, "zoom"},           {9, System::kNone, "morepts"},
        {10, System::kNone, "morepts"},       {11, System::kNone, "morepts"},
        {12, System::kNone, "largediagcross"}, {13, System::kArrow, nullptr},
        {14, System::kNone, "nil"},           {15, System::kArrow, nullptr},
        {-1, System::kArrow, nullptr},
    };
    for (const Case& c : kCases) {
        AMouseCursor cursor;
        cursor.Load(c.style);
        EXPECT_EQ(cursor.GetStyle(), c.style);
        EXPECT_EQ(cursor.GetSystemCursor(), c.system) << c.style;
        if (c.resource) {
            ASSERT_NE(cursor.GetResource(), nullptr) << c.style;
            EXPECT_EQ(cursor.GetResource()->name, std::string(c.resource)) << c.style;
        } else {
            EXPECT_EQ(cursor.GetResource(), nullptr) << c.style;
        }
    }
}

TEST(AMouseCursorTest, AResourceCursorThatIsMissingIsReported)
{
    EXPECT_ASSERTS(1, AMouseCursor cursor("nosuchcursor"));
    // The style table spells this resource in lower case, so lookup by name ignores case. Loading
    // by name leaves the style at 0, not 8.
    AMouseCursor zoom("ZOOM");
    EXPECT_EQ(zoom.GetStyle(), 0);
    EXPECT_NE(zoom.GetResource(), nullptr);
}

TEST(AMouseCursorTest, PositionIsTheViewsPointer)
{
    AMousePosition screen;
    // Starting at 1 lets the zeros below prove that GetPosition wrote them.
    int x = 1;
    int y = 1;
    EXPECT_FALSE(screen.SetPosition(5, 6)) << "no view holds the pointer";
    screen.GetPosition(&x, &y);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);

    AView view;
    AMousePosition client(&view);
    EXPECT_TRUE(client.SetPosition(40, 30));
    client.GetPosition(&x, &y);
    EXPECT_EQ(x, 40);
    EXPECT_EQ(y, 30);
    EXPECT_EQ(view.GetPointer().x, 40);
}

}  // namespace
