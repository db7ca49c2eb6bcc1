#include "engine/objects/kxConstants.h"
