#pragma once
// Every control kind of the framework.

#include "platform/gui/canvas.h"
#include "platform/gui/checkbox.h"
#include "platform/gui/control.h"
#include "platform/gui/editfield.h"
#include "platform/gui/progressbar.h"
#include "platform/gui/pushbutton.h"
#include "platform/gui/slider.h"
#include "platform/gui/statictext.h"
#include "platform/gui/tabpanel.h"
#include "platform/gui/timer.h"
