// Everything of the editor layer's view library.
#pragma once

#include "lib/cbuttonstate.h"
#include "lib/ccolor.h"
#include "lib/cdrawcontext.h"
#include "lib/cfont.h"
#include "lib/cframe.h"
#include "lib/cgraphicspath.h"
#include "lib/cgraphicstransform.h"
#include "lib/cpoint.h"
#include "lib/crect.h"
#include "lib/cview.h"
#include "lib/cviewcontainer.h"
#include "lib/cvstguitimer.h"
#include "lib/vstguibase.h"
