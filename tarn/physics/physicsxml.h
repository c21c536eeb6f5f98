// The XML forms of the physics value types, for CXmlFileSys's Read and Write: a CVector2 is an element
// with the attributes "x" and "y", a CMatrix22 one with "x1", "y1" (first column) and "x2", "y2"
// (second column). Reading takes each attribute that is present and leaves the others' components.
//
//     filesys->Write(position, "Position");
//     if (filesys->HasChild("Position")) filesys->Read(position, "Position");
//
// SerializeField reads or writes one field in the way every physics object does (with the
// serializer's file and line hint first); SerializeBodyId the id attribute by which a joint or force
// names a body (BodyIdRegistry), and SerializeJoint the frame of every joint's form.
#pragma once

#include "tarn/utils/math/cmatrix22.h"
#include "tarn/utils/xml/cxmlfilesys.h"

#include <string>

namespace tarn
{

class Body;

void XmlConvertFrom(CXmlNode* node, CVector2* value);
void XmlConvertFrom(CXmlNode* node, CMatrix22* value);
CXmlNode* XmlConvertTo(const CVector2& value, const std::string& name);
CXmlNode* XmlConvertTo(const CMatrix22& value, const std::string& name);

// Writing: appends the field as a child element. Reading: reads it only when the current node has a
// child of that name, else the field keeps its value.
template <class T>
void SerializeField(CXmlFileSys* filesys, const char* file, int line, T& field, const char* name)
{
    filesys->SetLine(line);
    filesys->SetFile(file);
    if (filesys->IsReading())
    {
        if (filesys->HasChild(name))
            filesys->Read(field, name);
    }
    else if (filesys->IsWriting())
        filesys->Write(field, name);
}

// Writing: the body's id (-1 when it is not registered) as the attribute. Reading: the attribute when
// present. Returns the id, -1 when there is none.
int SerializeBodyId(CXmlFileSys* filesys, const char* name, Body* body);

// The body of an id read, or null.
Body* BodyOfId(int id);

// A joint's form: the attributes "body1_id" and "body2_id", then its own fields, then (reading) the
// bodies of the ids, null for an id that is absent or not registered.
template <class Fields> void SerializeJoint(CXmlFileSys* filesys, Body*& body1, Body*& body2, Fields fields)
{
    const int id1 = SerializeBodyId(filesys, "body1_id", body1);
    const int id2 = SerializeBodyId(filesys, "body2_id", body2);
    fields();
    if (filesys->IsReading())
    {
        body1 = BodyOfId(id1);
        body2 = BodyOfId(id2);
    }
}

} // namespace tarn
