// A host's byte stream for tests: reads what it holds, and can be told to take only a
// given number of bytes in all, after which a write goes in partly or not at all and
// reports the shorter count (what a full disk or a fixed buffer does).
#pragma once

#include "hostobject.h"

#include "pluginterfaces/base/ibstream.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace quilm::test {

using host::HostObject;

class ByteStream : public HostObject<Steinberg::IBStream>
{
public:
    ByteStream() = default;
    explicit ByteStream(std::vector<unsigned char> bytes) : bytes(std::move(bytes)) {}

    Steinberg::tresult PLUGIN_API read(void* buffer, Steinberg::int32 numBytes, Steinberg::int32* numBytesRead) override
    {
        const Steinberg::int64 available = std::max<Steinberg::int64>(0, size() - position);
        const auto count = static_cast<Steinberg::int32>(std::clamp<Steinberg::int64>(numBytes, 0, available));
        if (count > 0)
            std::memcpy(buffer, bytes.data() + position, static_cast<size_t>(count));
        position += count;
        if (numBytesRead != nullptr)
            *numBytesRead = count;
        return Steinberg::kResultOk;
    }
    Steinberg::tresult PLUGIN_API write(void* buffer, Steinberg::int32 numBytes, Steinberg::int32* numBytesWritten) override
    {
        ++writeCalls;
        Steinberg::int64 count = std::max<Steinberg::int32>(numBytes, 0);
        if (writeLimit >= 0)
            count = std::min(count, std::max<Steinberg::int64>(0, writeLimit - written));
        if (count > 0) {
            if (position + count > size())
                bytes.resize(static_cast<size_t>(position + count));
            std::memcpy(bytes.data() + position, buffer, static_cast<size_t>(count));
        }
        position += count;
        written += count;
        if (numBytesWritten != nullptr)
            *numBytesWritten = static_cast<Steinberg::int32>(count);
        return count == numBytes ? Steinberg::kResultOk : Steinberg::kResultFalse;
    }
    Steinberg::tresult PLUGIN_API seek(Steinberg::int64 pos, Steinberg::int32 mode, Steinberg::int64* result) override
    {
        const Steinberg::int64 base = mode == kIBSeekSet ? 0 : mode == kIBSeekCur ? position : size();
        if (base + pos < 0)
            return Steinberg::kResultFalse;
        position = base + pos;
        if (result != nullptr)
            *result = position;
        return Steinberg::kResultOk;
    }
    Steinberg::tresult PLUGIN_API tell(Steinberg::int64* pos) override
    {
        if (pos == nullptr)
            return Steinberg::kInvalidArgument;
        *pos = position;
        return Steinberg::kResultOk;
    }

    Steinberg::int64 size() const { return static_cast<Steinberg::int64>(bytes.size()); }

    std::vector<unsigned char> bytes;
    Steinberg::int64 position = 0;     // where the next read or write starts
    Steinberg::int64 writeLimit = -1;  // bytes the stream takes in all; -1: no limit
    Steinberg::int64 written = 0;      // bytes taken so far
    int writeCalls = 0;
};

} // namespace quilm::test
