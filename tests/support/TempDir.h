#pragma once

#include "platform/core/ScratchDir.h"

namespace qmtest {

using TempDir = platform::ScratchDir;

} // namespace qmtest
