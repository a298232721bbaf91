// Where the resizing rules put a control, for client areas the dialog
// itself cannot be made to take.

#include "RectText.h"
#include "ui/ZrResizingDialog.h"

#include <gtest/gtest.h>

TEST(ResizingRules, ControlsFollowTheirAnchors)
{
    // An odd width: the centre rule truncates each half on its own.
    const RECT c0 = {0, 0, 401, 200};
    const RECT r0 = {100, 50, 160, 70}; // 60 x 20
    // A reference control 7 that moved right by 30 and down by 10.
    ZrFindReference findReference = [](int nID, RECT& rcInitial, RECT& rcCurrent) {
        if (nID != 7)
            return FALSE;
        rcInitial = RECT{10, 10, 90, 40};
        rcCurrent = RECT{40, 20, 120, 50};
        return TRUE;
    };
    struct Case {
        const char* name;
        int flags;
        int leftRef, topRef;
        RECT client;
        RECT expected;
    } cases[] = {
        {"flags 0 stay put", 0, 0, 0, {0, 0, 500, 260}, r0},
        {"left top", RSZ_LEFT | RSZ_TOP, 0, 0, {0, 0, 500, 260}, r0},
        {"right bottom", RSZ_RIGHT | RSZ_BOTTOM, 0, 0, {0, 0, 500, 260}, {199, 110, 259, 130}},
        {"all four stretch", 15, 0, 0, {0, 0, 500, 260}, {100, 50, 259, 130}},
        // 201 - 200: one pixel, where the whole difference halved gives none.
        {"centre +1", RSZ_LEFT | RSZ_HCENTER, 0, 0, {0, 0, 402, 200}, {101, 50, 161, 70}},
        {"centre +0", RSZ_LEFT | RSZ_HCENTER, 0, 0, {0, 0, 401, 200}, r0},
        {"scaled width", RSZ_LEFT | RSZ_HSCALE, 0, 0, {0, 0, 600, 200}, {100, 50, 189, 70}},
        {"scaled height", RSZ_BOTTOM | RSZ_VSCALE, 0, 0, {0, 0, 401, 300}, {100, 140, 160, 170}},
        {"references", RSZ_LEFT | RSZ_TOP, 7, 7, {0, 0, 500, 260}, {130, 60, 190, 80}},
        {"unregistered reference", RSZ_LEFT | RSZ_TOP, 8, 8, {0, 0, 500, 260}, r0},
        // Smaller than created: the stretched edges cross and are swapped.
        {"crossing edges", 15, 0, 0, {0, 0, 250, 150}, {9, 20, 100, 50}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CZrResizingControl control(1, c.flags);
        control.m_rcInitial = r0;
        control.m_nLeftRef = c.leftRef;
        control.m_nTopRef = c.topRef;
        EXPECT_EQ(c.expected, ZrResizedRect(control, r0, c.client, c0, findReference));
    }
}

TEST(ResizingRules, ScalingNeedsAnInitialClientArea)
{
    CZrResizingControl control(1, RSZ_LEFT | RSZ_HSCALE | RSZ_TOP | RSZ_VSCALE);
    control.m_rcInitial = RECT{10, 10, 50, 30};
    const RECT current = {10, 10, 70, 45};
    RECT rc = ZrResizedRect(control, current, RECT{0, 0, 300, 200}, RECT{0, 0, 0, 0},
                            [](int, RECT&, RECT&) { return FALSE; });
    EXPECT_EQ(60, rc.right - rc.left);
    EXPECT_EQ(35, rc.bottom - rc.top);
}
