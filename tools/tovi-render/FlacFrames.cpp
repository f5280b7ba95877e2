/*
 * Counts the frames a FLAC file holds by decoding all of it with libFLAC. The write callback adds
 * each decoded block's size to a Progress value passed as client data, and the total is returned
 * once decoding stops. Nothing comes back when no decoder can be made or the file does not open as
 * a FLAC stream.
 */
#include "FlacFrames.h"

#include <FLAC/stream_decoder.h>

#include <memory>

namespace FlacFrames
{
    std::optional<juce::int64> countDecodable (const juce::File& file)
    {
        struct Progress
        {
            juce::int64 frames = 0;
        };

        struct DecoderDeleter
        {
            // Frees the decoder on every return path, including a failed init.
            void operator() (FLAC__StreamDecoder* d) const noexcept { FLAC__stream_decoder_delete (d); }
        };

        const std::unique_ptr<FLAC__StreamDecoder, DecoderDeleter> decoder (FLAC__stream_decoder_new());
        if (decoder == nullptr)
            return std::nullopt;

        // Only the block sizes are counted: a block is handed over once all of it was read and
        // decoded, so the partial block at a cut is never counted.
        const auto write = [] (const FLAC__StreamDecoder*, const FLAC__Frame* frame, const FLAC__int32* const*,
                               void* progress) -> FLAC__StreamDecoderWriteStatus
        {
            static_cast<Progress*> (progress)->frames += (juce::int64) frame->header.blocksize;
            return FLAC__STREAM_DECODER_WRITE_STATUS_CONTINUE;
        };

        const auto error = [] (const FLAC__StreamDecoder*, FLAC__StreamDecoderErrorStatus, void*) {};

        Progress progress;
        if (FLAC__stream_decoder_init_file (decoder.get(), file.getFullPathName().toRawUTF8(), write, nullptr, error,
                                            &progress)
            != FLAC__STREAM_DECODER_INIT_STATUS_OK)
            return std::nullopt;

        // Its result is not checked: a stream that ends early just stops the loop, and the count
        // so far is returned.
        FLAC__stream_decoder_process_until_end_of_stream (decoder.get());
        FLAC__stream_decoder_finish (decoder.get());
        return progress.frames;
    }
}
