/* A library with code, planted where the tool looks for resource libraries.
   Were its code ever run, it would leave the file named by ORB_PLANTED_MARKER. */
#include <windows.h>

BOOL WINAPI DllMain(HINSTANCE hInstance, DWORD reason, LPVOID reserved)
{
    (void)hInstance;
    (void)reserved;
    if (reason == DLL_PROCESS_ATTACH) {
        char path[MAX_PATH];
        DWORD n = GetEnvironmentVariableA("ORB_PLANTED_MARKER", path, MAX_PATH);
        if (n > 0 && n < MAX_PATH) {
            HANDLE h = CreateFileA(path, GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0, NULL);
            if (h != INVALID_HANDLE_VALUE)
                CloseHandle(h);
        }
    }
    return TRUE;
}
