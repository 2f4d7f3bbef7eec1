#pragma once

// Everything a host program needs from vesk.dll.
#include "core/Types.h"
#include "core/Manager.h"
#include "core/MObject.h"
#include "core/MTimer.h"
#include "core/MRender.h"
#include "windows/MWindow.h"
#include "controls/MControl.h"
