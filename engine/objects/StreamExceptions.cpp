#include "engine/objects/StreamExceptions.h"
