// Feeds arbitrary text to the XML parser and tree builder, the way ParseFile hands a file over (one line
// per line feed, a carriage return before it dropped), then writes the tree and reads the result again.
// Everything made for an input is freed before the next one.
#include "tarn/utils/xml/cxmlnode.h"
#include "tarn/utils/xml/cxmlparser.h"
#include "tarn/utils/xml/cxmltreebuilder.h"
#include "tarn/utils/xml/cxmlwriter.h"

#include "tests/fuzz/fuzzlimit.h"

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

namespace
{

tarn::CXmlNode* Parse(const std::string& text)
{
    tarn::CXmlParser parser;
    tarn::CXmlTreeBuilder builder;
    parser.SetHandler(&builder);
    builder.StartDocument();
    std::string::size_type start = 0;
    while (start <= text.size())
    {
        std::string::size_type end = text.find('\n', start);
        const bool last = end == std::string::npos;
        if (last)
            end = text.size();
        std::string line = text.substr(start, end - start);
        if (!last && !line.empty() && line[line.size() - 1] == '\r')
            line.erase(line.size() - 1);
        parser.ParseLine(line);
        start = end + 1;
    }
    builder.EndDocument();
    return builder.GetRoot();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const tarn::fuzz::InputLimit limit;
    const std::string text(reinterpret_cast<const char*>(data), size);
    tarn::CXmlNode* root = Parse(text);
    if (root)
    {
        std::ostringstream out;
        tarn::CXmlWriter writer;
        writer.WriteNode(root, out);
        delete Parse(out.str());
    }
    delete root;
    return 0;
}
