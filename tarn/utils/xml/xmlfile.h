// Loading and saving an object as an XML file through its Serialize operation:
//   XmlSaveToFile(object, "temp/test_xml.xml", "Sprite");   // root element "Sprite", one child per field
//   XmlLoadFromFile(object, "temp/test_xml.xml", "Sprite");  // fields missing from the file keep their
//   values
// The root's name is not compared when loading. A file that cannot be read leaves the object as it was;
// one that cannot be written is not written. Nothing is reported. The tree lives only during the call.
#pragma once

#include "tarn/utils/xml/cxmlfilesys.h"
#include "tarn/utils/xml/cxmlnode.h"
#include "tarn/utils/xml/cxmlparser.h"
#include "tarn/utils/xml/cxmltreebuilder.h"
#include "tarn/utils/xml/cxmlwriter.h"

#include <fstream>
#include <memory>
#include <string>

namespace tarn
{

template <class T> void XmlLoadFromFile(T& object, const std::string& file, const std::string& root_name)
{
    (void)root_name;
    CXmlParser parser;
    CXmlTreeBuilder builder;
    parser.SetHandler(&builder);
    parser.ParseFile(file);
    std::unique_ptr<CXmlNode> root(builder.GetRoot()); // the tree is ours
    XmlConvertFrom(root.get(), &object);
}

template <class T> void XmlSaveToFile(const T& object, const std::string& file, const std::string& root_name)
{
    std::unique_ptr<CXmlNode> root(XmlConvertTo(object, root_name));
    {
        std::ofstream out(file.c_str(), std::ios::out | std::ios::trunc);
        if (out)
        {
            CXmlWriter writer;
            writer.WriteNode(root.get(), out);
        }
    }
}

} // namespace tarn
