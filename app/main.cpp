/*
 * Defines the global application object, constructed before WinMain runs, and starts it.
 */
#include "app/ORB600App.h"

CORB600App theApp;

int WINAPI WinMain(HINSTANCE hInstance, HINSTANCE, LPSTR, int)
{
    return AfxWinMain(hInstance);
}
