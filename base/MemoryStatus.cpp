/*
 * Reads total and available physical memory through sysinfo and turns them into the status line
 * and the start-up log lines.
 */
#include "base/MemoryStatus.h"

#include <sys/sysinfo.h>

MemoryStatus ReadMemoryStatus()
{
    struct sysinfo info
    {
    };
    if (sysinfo(&info) != 0)
        return {};
    // sysinfo counts in units of mem_unit bytes, with 0 treated as 1; buffer memory is counted as
    // available together with free memory.
    const std::uint64_t unit = info.mem_unit ? info.mem_unit : 1;
    return {std::uint64_t(info.totalram) * unit, (std::uint64_t(info.freeram) + info.bufferram) * unit};
}

QString MemoryStatusLine(const MemoryStatus &status)
{
    return QStringLiteral("Памяти: всего - %1, доступно - %2.")
        .arg(status.totalPhysical)
        .arg(status.availablePhysical);
}

MemoryStatusResult MemoryStatusText()
{
    const MemoryStatus status = ReadMemoryStatus();
    return {status.availablePhysical, MemoryStatusLine(status)};
}

QStringList MemoryLogLines(const MemoryStatus &status)
{
    QStringList lines{MemoryStatusLine(status)};
    if (status.availablePhysical < LowMemoryThreshold)
        lines += QStringLiteral("Мало физической памяти. Её должно быть как минимум 40 МБ.");
    return lines;
}
