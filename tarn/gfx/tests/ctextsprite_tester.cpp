// Self-test of the text sprite's XML form: an empty text sprite saved to "temp/textsprite.xml" and the
// file read back through the parser.
#include "tarn/gfx/font/ctextsprite.h"
#include "tarn/selftest/ctester.h"
#include "tarn/selftest/testassert.h"
#include "tarn/utils/xml/xmlfile.h"

#include <memory>
#include <string>

namespace
{

// The root's name, its attributes as name="value" and its children's names, all joined with blanks.
std::string Outline(const std::string& file)
{
    tarn::CXmlParser parser;
    tarn::CXmlTreeBuilder builder;
    parser.SetHandler(&builder);
    parser.ParseFile(file);
    const std::unique_ptr<tarn::CXmlNode> root(builder.GetRoot());
    if (!root)
        return std::string();
    std::string text = root->GetName();
    for (int i = 0; i < root->GetAttributeCount(); ++i)
        text += " " + root->GetAttributeName(i) + "=\"" + root->GetAttributeValue(i).ToString() + "\"";
    for (int i = 0; i < root->GetChildCount(); ++i)
        text += " " + root->GetChild(i)->GetName();
    return text;
}

int CTextSpriteTest()
{
    {
        tarn::CTextSprite sprite;
        tarn::XmlSaveToFile(sprite, "temp/textsprite.xml", "TextSprite");
    }
    tarn_test_equal(
        std::string("TextSprite type=\"sprite_text\" ImageRect Z Alpha FontStartPosition FontRect Text"),
        Outline("temp/textsprite.xml"));
    return 0;
}

tarn::CTester s_registerCTextSpriteTest(&CTextSpriteTest, "CTextSpriteTest", __FILE__);

} // namespace
