#pragma once

#include "controls/MControlFont.h"
