// The files attached to a CSmtpMail: an ordered list of file names, and the base64 text of the one being
// sent.
//
//     CMailAttachments files;
//     files.Add("temp/log.txt");
//     if (files.Encode(0)) send(files.GetEncoded());   // name to show: AttachmentName(files.GetFileName(0))
//
// Only names are kept; each file is read whole when it is encoded. A FIFO, a device, a folder or a file
// over kLargestFile is not read: it cannot be encoded, as a missing file.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace tarn
{

class CMailAttachments
{
public:
    // The largest file attached.
    static constexpr std::size_t kLargestFile = 64u * 1024 * 1024;

    void Add(const std::string& fileName) { myFiles.push_back(fileName); }
    void Add(const std::vector<std::string>& fileNames)
    {
        myFiles.insert(myFiles.end(), fileNames.begin(), fileNames.end());
    }

    std::size_t Size() const { return myFiles.size(); }
    const std::string& GetFileName(std::size_t i) const { return myFiles[i]; }

    // Reads attachment i and keeps its base64 text; false (and an empty text) when it cannot be read or is
    // refused.
    bool Encode(std::size_t i);
    const std::string& GetEncoded() const { return myEncoded; }

    // The part of the file name after its last "/".
    static std::string AttachmentName(const std::string& fileName);
    // Standard base64 in lines of 76 characters; each full line ends with "\r\n".
    static std::string Base64(const std::string& bytes);

private:
    std::vector<std::string> myFiles;
    std::string myEncoded;
};

} // namespace tarn
