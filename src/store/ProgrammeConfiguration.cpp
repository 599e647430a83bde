#include "store/ProgrammeConfiguration.h"
