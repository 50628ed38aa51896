#pragma once

#include <QtGlobal>

// Milliseconds since this process started (from the kernel's record of its start, in steps of
// 10 ms); -1 when that cannot be read.
qint64 MillisecondsSinceProcessStart();
