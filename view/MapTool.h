#pragma once

#include <optional>

// The map tools. The numbers are the ones the tool actions carry in the last two characters of
// their names; a number read from or written to the outside goes through ToolNumber/ToolOfNumber.
enum class TMapTool : int {
    Select = 0,
    ZoomIn = 1,
    ZoomOut = 2,
    Pan = 3,
    PanDrag = 4, // only between a press and a release with the pan tool
    Measure = 5,
    AddNote = 6,
};

constexpr int ToolNumber(TMapTool tool)
{
    return static_cast<int>(tool);
}

// The tool with this number; none for a number that no tool has.
constexpr std::optional<TMapTool> ToolOfNumber(int number)
{
    if (number < ToolNumber(TMapTool::Select) || number > ToolNumber(TMapTool::AddNote))
        return std::nullopt;
    return static_cast<TMapTool>(number);
}
