#pragma once

// Everything a host program needs from vesk.dll.
#include "core/Types.h"
#include "core/Manager.h"
#include "core/MObject.h"
#include "core/MTimer.h"
#include "core/MRender.h"
#include "core/MImageList.h"
#include "transient/AirBladderTypes.h"
#include "windows/MWindow.h"
#include "windows/MShadow.h"
#include "windows/DropTarget.h"
#include "windows/DragSource.h"
#include "windows/PaintManager.h"
#include "windows/MDialog.h"
#include "controls/MControl.h"
#include "controls/MControlFont.h"
