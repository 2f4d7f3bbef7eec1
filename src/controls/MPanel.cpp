#include "controls/MPanel.h"
