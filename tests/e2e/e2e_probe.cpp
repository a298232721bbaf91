// e2e_probe: tells the end-to-end driver what X cannot: where the import
// dialog's controls are, what its list holds and which message boxes the
// tool shows. One question per run, answered on standard output.
//
//   e2e_probe find                 dialog HWND PID: the import dialog that a
//                                  stand-in host's window owns
//   e2e_probe temp                 the temporary folder
//   e2e_probe wait PID MS          waits for a process to end: "waiting" once it
//                                  holds the process, then "exit CODE" or "running"
//   e2e_probe HWND state           "progress 0|1", "folder TEXT", "button ID ENABLED CHECKED",
//                                  "item IMAGE SELECTED COL0<TAB>...COL5" (state image
//                                  2 is ticked, 1 unticked), "box HWND TEXT"
//   e2e_probe HWND rect ID         screen rectangle of a control, or of the
//                                  dialog for ID 0: L T R B
//   e2e_probe HWND checkbox ROW    screen point of a row's check box: X Y
//
// Exit code 0 on an answer, 2 when the dialog or the row is not there.

#include "framework/Handle.h"
#include "meas/ORB600Cells.h"
#include "tests/support/ToolProcess.h"

#include <windows.h>

#include <commctrl.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

const char kCaption[] = "ORB600 Import";
const char kHostClass[] = "QAX4SimMainWnd";
const int kFolderId = 1109;
const int kListId = 1108;
const int kProgressId = 1095;
const int kButtonIds[] = {1002, 1111}; // Import selected, Import Raw
const int kColumns = kORB600ColumnCount;

BOOL CALLBACK FindDialog(HWND hWnd, LPARAM lParam)
{
    HWND hOwner = ::GetWindow(hWnd, GW_OWNER);
    // Other tests show dialogs of this caption too, owned by their own windows.
    if (::IsWindowVisible(hWnd) && WindowText(hWnd) == kCaption && hOwner &&
        ClassName(hOwner) == kHostClass) {
        *reinterpret_cast<HWND*>(lParam) = hWnd;
        return FALSE;
    }
    return TRUE;
}

struct BoxSearch {
    DWORD pid;
    HWND hDialog;
    std::vector<HWND> boxes;
};

BOOL CALLBACK FindBoxes(HWND hWnd, LPARAM lParam)
{
    BoxSearch& s = *reinterpret_cast<BoxSearch*>(lParam);
    DWORD pid = 0;
    ::GetWindowThreadProcessId(hWnd, &pid);
    if (pid == s.pid && hWnd != s.hDialog && ::IsWindowVisible(hWnd) && ClassName(hWnd) == "#32770")
        s.boxes.push_back(hWnd);
    return TRUE;
}

// Memory in the tool's process: list-view messages carry pointers that are
// only valid there.
class RemoteBuffer {
public:
    RemoteBuffer(HWND hWnd, size_t size)
    {
        DWORD pid = 0;
        ::GetWindowThreadProcessId(hWnd, &pid);
        m_process.Attach(
            ::OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, pid));
        if (m_process)
            m_p = ::VirtualAllocEx(m_process.Get(), nullptr, size, MEM_COMMIT, PAGE_READWRITE);
    }
    ~RemoteBuffer()
    {
        if (m_p)
            ::VirtualFreeEx(m_process.Get(), m_p, 0, MEM_RELEASE);
    }
    RemoteBuffer(const RemoteBuffer&) = delete;
    RemoteBuffer& operator=(const RemoteBuffer&) = delete;

    bool Ok() const { return m_p != nullptr; }
    char* At(size_t offset) const { return static_cast<char*>(m_p) + offset; }
    bool Write(size_t offset, const void* data, size_t size) const
    {
        return ::WriteProcessMemory(m_process.Get(), At(offset), data, size, nullptr);
    }
    bool Read(size_t offset, void* data, size_t size) const
    {
        return ::ReadProcessMemory(m_process.Get(), At(offset), data, size, nullptr);
    }

private:
    CHandle m_process;
    void* m_p = nullptr;
};

std::string ItemText(HWND hList, RemoteBuffer& mem, int row, int column)
{
    const size_t textAt = sizeof(LVITEMA), textSize = 512;
    LVITEMA item = {};
    item.iSubItem = column;
    item.pszText = mem.At(textAt);
    item.cchTextMax = static_cast<int>(textSize);
    char text[textSize] = "";
    if (!mem.Write(0, &item, sizeof(item)) ||
        ::SendMessageA(hList, LVM_GETITEMTEXTA, row, reinterpret_cast<LPARAM>(mem.At(0))) < 0 ||
        !mem.Read(textAt, text, textSize))
        return std::string();
    text[textSize - 1] = '\0';
    return text;
}

bool ItemRect(HWND hList, RemoteBuffer& mem, int row, int part, RECT& rc)
{
    rc = {};
    rc.left = part;
    return mem.Write(0, &rc, sizeof(rc)) &&
           ::SendMessageA(hList, LVM_GETITEMRECT, row, reinterpret_cast<LPARAM>(mem.At(0))) &&
           mem.Read(0, &rc, sizeof(rc));
}

int State(HWND hDlg)
{
    HWND hProgress = ::GetDlgItem(hDlg, kProgressId);
    std::printf("progress %d\n", hProgress && ::IsWindowVisible(hProgress) ? 1 : 0);
    char folder[1024] = "";
    ::SendMessageA(::GetDlgItem(hDlg, kFolderId), WM_GETTEXT, sizeof(folder),
                   reinterpret_cast<LPARAM>(folder));
    std::printf("folder %s\n", folder);
    for (int id : kButtonIds) {
        HWND hButton = ::GetDlgItem(hDlg, id);
        std::printf("button %d %d %d\n", id, ::IsWindowEnabled(hButton) ? 1 : 0,
                    ::SendMessageA(hButton, BM_GETCHECK, 0, 0) == BST_CHECKED ? 1 : 0);
    }

    HWND hList = ::GetDlgItem(hDlg, kListId);
    RemoteBuffer mem(hList, 4096);
    if (!mem.Ok())
        return 2;
    int count = static_cast<int>(::SendMessageA(hList, LVM_GETITEMCOUNT, 0, 0));
    for (int row = 0; row < count; ++row) {
        LRESULT state =
            ::SendMessageA(hList, LVM_GETITEMSTATE, row, LVIS_STATEIMAGEMASK | LVIS_SELECTED);
        std::printf("item %d %d", static_cast<int>((state & LVIS_STATEIMAGEMASK) >> 12),
                    (state & LVIS_SELECTED) ? 1 : 0);
        for (int column = 0; column < kColumns; ++column)
            std::printf("%c%s", column ? '\t' : ' ', ItemText(hList, mem, row, column).c_str());
        std::printf("\n");
    }

    DWORD pid = 0;
    ::GetWindowThreadProcessId(hDlg, &pid);
    BoxSearch search = {pid, hDlg, {}};
    ::EnumWindows(FindBoxes, reinterpret_cast<LPARAM>(&search));
    for (HWND hBox : search.boxes) {
        std::string text = WindowText(::GetDlgItem(hBox, 0xFFFF));
        for (char& c : text)
            if (c == '\r' || c == '\n')
                c = ' ';
        std::printf("box %lu %s\n", static_cast<unsigned long>(HandleToULong(hBox)), text.c_str());
    }
    return 0;
}

int CheckBox(HWND hDlg, int row)
{
    HWND hList = ::GetDlgItem(hDlg, kListId);
    RemoteBuffer mem(hList, 256);
    RECT bounds, icon, list, header = {};
    if (!mem.Ok() || !ItemRect(hList, mem, row, LVIR_BOUNDS, bounds) ||
        !ItemRect(hList, mem, row, LVIR_ICON, icon))
        return 2;
    ::GetClientRect(hList, &list);
    HWND hHeader = reinterpret_cast<HWND>(::SendMessageA(hList, LVM_GETHEADER, 0, 0));
    if (hHeader && ::IsWindowVisible(hHeader)) {
        ::GetWindowRect(hHeader, &header);
        ::MapWindowPoints(nullptr, hList, reinterpret_cast<POINT*>(&header), 2);
    }
    // The state image lies between the row's left edge and its icon.
    POINT pt = {(bounds.left + icon.left) / 2, (bounds.top + bounds.bottom) / 2};
    if (icon.left <= bounds.left || pt.y < header.bottom || pt.y >= list.bottom)
        return 2; // no check box, or the row is scrolled out of sight

    // The list must agree that the point is on the check box.
    LVHITTESTINFO hit = {};
    hit.pt = pt;
    if (!mem.Write(0, &hit, sizeof(hit)) ||
        ::SendMessageA(hList, LVM_HITTEST, 0, reinterpret_cast<LPARAM>(mem.At(0))) != row ||
        !mem.Read(0, &hit, sizeof(hit)) || !(hit.flags & LVHT_ONITEMSTATEICON))
        return 2;
    ::ClientToScreen(hList, &pt);
    std::printf("%ld %ld\n", pt.x, pt.y);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc >= 2 && !std::strcmp(argv[1], "find")) {
        HWND hDlg = nullptr;
        ::EnumWindows(FindDialog, reinterpret_cast<LPARAM>(&hDlg));
        if (!hDlg)
            return 2;
        DWORD pid = 0;
        ::GetWindowThreadProcessId(hDlg, &pid);
        std::printf("%lu %lu\n", static_cast<unsigned long>(HandleToULong(hDlg)),
                    static_cast<unsigned long>(pid));
        return 0;
    }
    if (argc >= 2 && !std::strcmp(argv[1], "temp")) {
        char path[MAX_PATH + 1] = "";
        ::GetTempPathA(sizeof(path), path);
        std::printf("%s\n", path);
        return 0;
    }
    if (argc >= 4 && !std::strcmp(argv[1], "wait")) {
        CHandle process(::OpenProcess(SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE,
                                      std::strtoul(argv[2], nullptr, 10)));
        if (!process) {
            std::printf("exit unknown\n"); // ended and gone already
            return 0;
        }
        // The driver ends the tool only once the process is held here.
        std::printf("waiting\n");
        std::fflush(stdout);
        DWORD code = STILL_ACTIVE;
        if (::WaitForSingleObject(process.Get(), std::strtoul(argv[3], nullptr, 10)) ==
            WAIT_OBJECT_0)
            ::GetExitCodeProcess(process.Get(), &code);
        if (code == STILL_ACTIVE)
            std::printf("running\n");
        else
            std::printf("exit %lu\n", static_cast<unsigned long>(code));
        return 0;
    }
    if (argc < 3)
        return 1;

    HWND hDlg = static_cast<HWND>(ULongToHandle(std::strtoul(argv[1], nullptr, 10)));
    if (!::IsWindow(hDlg) || !::IsWindowVisible(hDlg))
        return 2;
    if (!std::strcmp(argv[2], "state"))
        return State(hDlg);
    if (!std::strcmp(argv[2], "rect") && argc >= 4) {
        RECT rc;
        int id = std::atoi(argv[3]);
        HWND hControl = id ? ::GetDlgItem(hDlg, id) : hDlg;
        if (!hControl || !::GetWindowRect(hControl, &rc))
            return 2;
        std::printf("%ld %ld %ld %ld\n", rc.left, rc.top, rc.right, rc.bottom);
        return 0;
    }
    if (!std::strcmp(argv[2], "checkbox") && argc >= 4)
        return CheckBox(hDlg, std::atoi(argv[3]));
    return 1;
}
