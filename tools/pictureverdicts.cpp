// Prints the checks' verdict on each picture file named on the command line (or one a line on stdin):
// the file, the content refusal, the declared size refusal with the file's extension and with "TGA" as
// the type hint, and the refusal the factory logs (of the bytes as it repairs them, where the tree repairs
// them), each "" when it passes. Built against a tree's picture checks by tools/picture-verdicts, to
// compare two trees' verdicts line by line.
#if __has_include("tarn/gfx/sdl/picture/ipicturesurface.h")
// Each reader one record of its rules, the dispatch to them beside it.
#include "tarn/gfx/sdl/picture/picturereaders.h"
#define TARN_ONE_REFUSAL 1
#define TARN_MENDED 1
#elif __has_include("tarn/gfx/sdl/picture/picturerefusal.h")
#include "tarn/gfx/sdl/picture/picturerefusal.h"
#define TARN_ONE_REFUSAL 1
#if __has_include("tarn/gfx/sdl/picture/picturemend.h")
#include "tarn/gfx/sdl/picture/picturemend.h"
#define TARN_MENDED 1
#endif
#else
#include "tarn/gfx/sdl/picturecheck.h"
#include "tarn/gfx/sdl/picturesize.h"
#endif

#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

namespace
{

// Control bytes and the separator shown by their codes, so that each verdict stays one line.
std::string Shown(const std::string& text)
{
    std::string out;
    for (unsigned char c : text)
        if (c < ' ' || c == '|' || c >= 127)
            out += "\\x" + std::to_string(c);
        else
            out += char(c);
    return out;
}

void Print(const std::string& file)
{
    std::ifstream in(file, std::ios::binary);
    std::ostringstream bytesIn;
    bytesIn << in.rdbuf();
    const std::string bytes = bytesIn.str();
    const std::string::size_type dot = file.rfind('.');
    const std::string::size_type slash = file.rfind('/');
    const std::string type =
        dot == std::string::npos || (slash != std::string::npos && dot < slash) ? "" : file.substr(dot + 1);
    const std::string content = tarn::PictureContentRefusal(bytes, type);
#ifdef TARN_ONE_REFUSAL
#ifdef TARN_MENDED
    std::string mended = bytes;
    tarn::DefineUnsetPictureValues(mended, type);
    const std::string refusal = tarn::PictureRefusal(mended, type);
#else
    const std::string refusal = tarn::PictureRefusal(bytes, type);
#endif
#else
    const std::string refusal = content.empty() ? tarn::DeclaredSizeRefusal(bytes, type) : content;
#endif
    std::cout << Shown(file) << " | " << Shown(content) << " | "
              << Shown(tarn::DeclaredSizeRefusal(bytes, type)) << " | "
              << Shown(tarn::DeclaredSizeRefusal(bytes, "TGA")) << " | " << Shown(refusal) << "\n";
}

} // namespace

int main(int argc, char** argv)
{
    if (argc > 1)
        for (int i = 1; i < argc; ++i)
            Print(argv[i]);
    else
        for (std::string line; std::getline(std::cin, line);)
            Print(line);
    return 0;
}
