#pragma once

// SVG files as drawing scripts.
namespace Pellam::Graphics
{
    // The text of a script snippet that draws the file's picture on the draw context ctx of the script interface,
    // after declaring its size as svg_width and svg_height: one statement a line, numbers as "%f" writes them in the
    // C locale. A new buffer for the caller (delete[]); null for a null path or a file that does not read. Fill rules
    // are not written, and a stroke draws with the source the statements before it selected.
    char* ConvertSVGFileToScript(const char* path);
} // namespace Pellam::Graphics
