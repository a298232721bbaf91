// The dialog at the screen's DPI: every control inside the window, no text
// cut, sort arrows as large beside the header's text as at 96 DPI. Runs at
// the prefix's 96 DPI here, and at 144 and 192 through at_dpi.py, which sets
// ORB_TEST_DPI to the DPI it gave the prefix copy.

#include "RectText.h"
#include "UiHarness.h"
#include "resource.h"

#include <cstdlib>
#include <cwchar>
#include <iterator>

namespace {

int ScreenDpi()
{
    HDC hdc = ::GetDC(nullptr);
    int dpi = ::GetDeviceCaps(hdc, LOGPIXELSY);
    ::ReleaseDC(nullptr, hdc);
    return dpi;
}

std::vector<HWND> Children(HWND hDlg)
{
    std::vector<HWND> children;
    for (HWND h = ::GetWindow(hDlg, GW_CHILD); h; h = ::GetWindow(h, GW_HWNDNEXT))
        children.push_back(h);
    return children;
}

// The size of a control's text drawn with the control's font, '&' taken as
// the mnemonic mark as the control takes it.
SIZE TextExtent(HWND hCtrl)
{
    std::string text = WindowText(hCtrl);
    HDC hdc = ::GetDC(hCtrl);
    HGDIOBJ hOld =
        ::SelectObject(hdc, reinterpret_cast<HFONT>(::SendMessageA(hCtrl, WM_GETFONT, 0, 0)));
    RECT rc = {0, 0, 0, 0};
    ::DrawTextA(hdc, text.c_str(), -1, &rc, DT_CALCRECT | DT_SINGLELINE);
    ::SelectObject(hdc, hOld);
    ::ReleaseDC(hCtrl, hdc);
    return SIZE{rc.right - rc.left, rc.bottom - rc.top};
}

// The room a control leaves its text: a push button its face inside the
// raised edges, a check box what is beside the box and the gap after it.
SIZE TextRoom(HWND hCtrl)
{
    RECT rc;
    ::GetClientRect(hCtrl, &rc);
    SIZE room = {rc.right - rc.left, rc.bottom - rc.top};
    if (ClassName(hCtrl) != "Button")
        return room;
    LONG style = ::GetWindowLongA(hCtrl, GWL_STYLE) & BS_TYPEMASK;
    if (style == BS_CHECKBOX || style == BS_AUTOCHECKBOX) {
        room.cx -= ::GetSystemMetrics(SM_CXMENUCHECK) + ::GetSystemMetrics(SM_CXEDGE);
    } else {
        room.cx -= 2 * ::GetSystemMetrics(SM_CXEDGE);
        room.cy -= 2 * ::GetSystemMetrics(SM_CYEDGE);
    }
    return room;
}

// The compatibility list as the system fills it; MinGW's header still lacks
// the element's last member.
struct CCompatibilityElement {
    GUID Id;
    ACTCTX_COMPATIBILITY_ELEMENT_TYPE Type;
    ULONGLONG MaxVersionTested;
};
struct CCompatibilityInfo {
    DWORD ElementCount;
    CCompatibilityElement Elements[8];
};

} // namespace

using DialogScale = UiTest;

// This Wine lays out every program at the screen's DPI, aware or not; Windows
// would stretch an unaware dialog drawn at 96 DPI, blurred. What the system
// read from this program's manifest (the same resources as the tool's) is
// what tells them apart.
TEST(Manifest, DeclaresDpiAwarenessAndTheSupportedSystems)
{
    wchar_t value[16] = L"";
    SIZE_T written = 0;
    ASSERT_TRUE(::QueryActCtxSettingsW(0, nullptr,
                                       L"http://schemas.microsoft.com/SMI/2005/WindowsSettings",
                                       L"dpiAware", value, 16, &written))
        << "no dpiAware setting, error " << ::GetLastError();
    EXPECT_EQ(0, _wcsicmp(value, L"true"));

    CCompatibilityInfo info = {};
    // No context given: the process's own, from its manifest.
    ASSERT_TRUE(::QueryActCtxW(0, nullptr, nullptr, CompatibilityInformationInActivationContext,
                               &info, sizeof(info), nullptr))
        << "error " << ::GetLastError();
    const GUID kSystems[] = {
        // Windows 7, 8, 8.1, 10 and 11
        {0x35138b9a, 0x5d96, 0x4fbd, {0x8e, 0x2d, 0xa2, 0x44, 0x02, 0x25, 0xf9, 0x3a}},
        {0x4a2f28e3, 0x53b9, 0x4441, {0xba, 0x9c, 0xd6, 0x9d, 0x4a, 0x4a, 0x6e, 0x38}},
        {0x1f676c76, 0x80e1, 0x4239, {0x95, 0xbb, 0x83, 0xd0, 0xf6, 0xd0, 0xda, 0x78}},
        {0x8e0f7a12, 0xbfb3, 0x4fe8, {0xb9, 0xa5, 0x48, 0xfd, 0x50, 0xa1, 0x5a, 0x9a}},
    };
    for (const GUID& system : kSystems) {
        bool bListed = false;
        for (DWORD i = 0; i < info.ElementCount && i < std::size(info.Elements); ++i) {
            const CCompatibilityElement& e = info.Elements[i];
            bListed |=
                e.Type == ACTCTX_COMPATIBILITY_ELEMENT_TYPE_OS && ::IsEqualGUID(e.Id, system);
        }
        EXPECT_TRUE(bListed) << "system " << std::hex << system.Data1 << " not declared";
    }
}

TEST_F(DialogScale, ControlsInsideAndTextsWhole)
{
    const int dpi = ScreenDpi();
    if (const char* expected = std::getenv("ORB_TEST_DPI")) {
        ASSERT_EQ(std::atoi(expected), dpi) << "the tool does not see the screen's DPI";
    }

    CORB600MainDlg dlg(m_hHost, m_app.m_shellThread);
    RunDialog(dlg, [&](HWND hDlg) {
        RECT client;
        ::GetClientRect(hDlg, &client);
        std::vector<HWND> children = Children(hDlg);
        ASSERT_EQ(12u, children.size()); // eleven controls and the size grip
        for (HWND hCtrl : children) {
            const int id = ::GetDlgCtrlID(hCtrl);
            SCOPED_TRACE("control " + std::to_string(id) + " \"" + WindowText(hCtrl) + "\" at " +
                         std::to_string(dpi) + " DPI");
            RECT rc = ChildRect(hDlg, id);
            EXPECT_TRUE(rc.left >= client.left && rc.top >= client.top &&
                        rc.right <= client.right && rc.bottom <= client.bottom)
                << rc << " outside the client area " << client;

            const std::string cls = ClassName(hCtrl);
            if ((cls != "Button" && cls != "Static") || WindowText(hCtrl).empty())
                continue;
            SIZE text = TextExtent(hCtrl), room = TextRoom(hCtrl);
            EXPECT_LE(text.cx, room.cx) << "text width";
            EXPECT_LE(text.cy, room.cy) << "text height";
        }
    });
}

TEST_F(DialogScale, SortArrowKeepsItsSizeBesideTheHeaderText)
{
    CORB600MainDlg dlg(m_hHost, m_app.m_shellThread);
    RunDialog(dlg, [&](HWND hDlg) {
        HWND hHeader =
            reinterpret_cast<HWND>(::SendDlgItemMessageA(hDlg, IDC_MEAS_LIST, LVM_GETHEADER, 0, 0));
        HDITEMA item = {};
        item.mask = HDI_BITMAP;
        ::SendMessageA(hHeader, HDM_GETITEMA, dlg.GetList().GetSortColumn(),
                       reinterpret_cast<LPARAM>(&item));
        BITMAP bm = {};
        ASSERT_NE(0, ::GetObjectA(item.hbm, sizeof(bm), &bm)) << "no arrow on the sort column";

        HDC hdc = ::GetDC(hHeader);
        HGDIOBJ hOld =
            ::SelectObject(hdc, reinterpret_cast<HFONT>(::SendMessageA(hHeader, WM_GETFONT, 0, 0)));
        TEXTMETRICA tm = {};
        ::GetTextMetricsA(hdc, &tm);
        ::SelectObject(hdc, hOld);
        ::ReleaseDC(hHeader, hdc);
        RECT rcHeader;
        ::GetClientRect(hHeader, &rcHeader);

        // At 96 DPI the 14-pixel arrow stands a little taller than the text.
        EXPECT_EQ(bm.bmWidth, bm.bmHeight);
        EXPECT_GE(bm.bmHeight, tm.tmHeight) << "arrow smaller than the header's text";
        EXPECT_LE(bm.bmHeight, rcHeader.bottom - rcHeader.top) << "arrow taller than the header";
    });
}
