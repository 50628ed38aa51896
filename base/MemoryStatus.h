#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>

struct MemoryStatus
{
    std::uint64_t totalPhysical = 0;
    std::uint64_t availablePhysical = 0;
};

// The physical memory of the machine (sysinfo(2)); zeros when it cannot be read.
MemoryStatus ReadMemoryStatus();

// "Памяти: всего - <total>, доступно - <available>." in bytes.
QString MemoryStatusLine(const MemoryStatus &status);

struct MemoryStatusResult
{
    std::uint64_t availablePhysical = 0;
    QString text;
};

// The current available physical memory and its status line.
MemoryStatusResult MemoryStatusText();

// Below this many available bytes the start-up log warns.
constexpr std::uint64_t LowMemoryThreshold = 40'000'000;

// The start-up log lines for a memory status: the status line, and the low-memory warning when
// less than LowMemoryThreshold bytes are available.
QStringList MemoryLogLines(const MemoryStatus &status);
