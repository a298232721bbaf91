// The folder that files and folders dragged onto a window stand for.
#pragma once

#include "framework/AfxString.h"

#include <windows.h>

#include <shellapi.h>

// The first dropped folder, else the folder of the first dropped file. Items
// gone since they were picked up are passed over; empty when none is left.
CString DroppedFolder(HDROP hDrop);
