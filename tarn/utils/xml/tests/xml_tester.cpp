// Self-test of the serializer through XML files in "temp/": an object saved with one field and loaded
// back, also under a root name that the file does not carry (loading ignores the root's name).
#include "tarn/selftest/ctester.h"
#include "tarn/selftest/testassert.h"
#include "tarn/utils/xml/xmlfile.h"

#include <list>
#include <string>
#include <vector>

namespace
{

class CXmlTestObject
{
public:
    CXmlTestObject() : myInteger(0) {}

    void Serialize(tarn::CXmlFileSys* filesys)
    {
        if (!filesys)
            return;
        filesys->SetFile(__FILE__);
        filesys->SetLine(39);
        if (filesys->IsReading())
        {
            if (filesys->HasChild("integer"))
                filesys->Read(myInteger, "integer");
        }
        else
        {
            filesys->Write(myInteger, "integer");
        }
        filesys->SetFile(__FILE__);
        filesys->SetLine(41);
        if (filesys->IsReading())
            filesys->Read(myVector, "vector");
        else
            filesys->Write(myVector, "vector");
        filesys->SetFile(__FILE__);
        filesys->SetLine(42);
        if (filesys->IsReading())
            filesys->Read(myList, "list");
        else
            filesys->Write(myList, "list");
    }

    int myInteger;
    std::vector<int> myVector;
    std::list<std::string> myList;
};

int CXmlTest()
{
    // Whatever the file holds (it comes from outside), loading it fails nothing.
    CXmlTestObject first;
    tarn::XmlLoadFromFile(first, "temp/test_sprite.xml", "Sprite");

    CXmlTestObject second;
    second.myInteger = 5;
    tarn::XmlSaveToFile(second, "temp/test_xml.xml", "Sprite");

    CXmlTestObject third;
    tarn::XmlLoadFromFile(third, "temp/test_xml.xml", "Sprite");
    tarn_test_equal(5, third.myInteger);
    tarn_test_assert(third.myVector.empty() && third.myList.empty());

    CXmlTestObject fourth;
    tarn::XmlLoadFromFile(fourth, "temp/test_xml.xml", "gprite");
    tarn_test_equal(5, fourth.myInteger);
    tarn_test_assert(fourth.myVector.empty() && fourth.myList.empty());
    return 0;
}

tarn::CTester s_registerCXmlTest(&CXmlTest, "CXmlTest", __FILE__);

} // namespace
