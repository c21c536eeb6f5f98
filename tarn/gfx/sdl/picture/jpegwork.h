// libjpeg's work on a JPEG stream (a JPEG file, or a strip or tile of a TIFF): it decodes every scan up
// to the end of the image, each over all the blocks of its components however few bytes it holds (a
// scan of one run of empty blocks takes a few bytes), and each byte of its coded data. Counted in steps
// of about a nanosecond of processor time here; the bound keeps a picture's decoding to about 2.5 s.
//
//     const CJpegWork work = JpegWork(bytes, kLargestJpegSteps, -1);
//     if (work.Steps() > kLargestJpegSteps) ... work.scans, work.blocks, work.coded, work.at
#pragma once

#include <cstdint>
#include <string>

namespace tarn
{

const std::int64_t kLargestJpegSteps = 2500LL * 1000 * 1000;

struct CJpegWork
{
    std::int64_t scans = 0, blocks = 0, coded = 0; // the scans, their blocks and their bytes of coded data
    std::int64_t byteSteps = 0;                    // the steps of a byte of coded data of its kind of frame
    std::uint64_t at = 0;                          // where the count stopped
    std::int64_t Steps() const;
};

// The work on the stream's scans after its frame header, counted up to the end of the image, past `most`
// steps, or at scanLimit scans (-1: none); none without a frame header.
CJpegWork JpegWork(const std::string& bytes, std::int64_t most, std::int64_t scanLimit);

} // namespace tarn
