// The framework in one include.
#pragma once

#include "AfxCmn.h"
#include "AfxString.h"
#include "Dialog.h"
#include "Object.h"
#include "WinApp.h"
#include "Wnd.h"
