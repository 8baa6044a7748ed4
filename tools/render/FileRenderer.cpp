/*
 * Renders one audio file into a WAV file, block by block, so memory use does not grow with the
 * file's length. render first lets checkFiles turn down unusable paths, then opens the reader, a
 * temporary file and the writer, and passes each block through the host. The temporary file
 * replaces the output only after the last block is written and the writer is closed. Failures are
 * returned as text in the outcome.
 */
#include "tools/render/FileRenderer.h"

#include "tools/common/OfflineHost.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <filesystem>

namespace
{
// True when both paths name the same file, also through links or different spellings.
bool isSameFile (const juce::File& a, const juce::File& b)
{
    // The file system's own identity of the files: on Windows stat's inode number is always 0.
    std::error_code error;
    // The string is UTF-8, and u8path says so explicitly, which keeps names outside ASCII intact
    // on Windows.
    const auto path = [] (const juce::File& f) { return std::filesystem::u8path (f.getFullPathName().toStdString()); };
    // If either file does not exist, equivalent sets error and the answer is false, as for an
    // output still to be created.
    return std::filesystem::equivalent (path (a), path (b), error) && ! error;
}

juce::int64 countClipped (const juce::AudioBuffer<float>& block)
{
    juce::int64 count = 0;
    // Counts samples per channel, so a stereo frame over full scale on both sides adds 2. Exactly
    // 1.0 does not count.
    for (int channel = 0; channel < block.getNumChannels(); ++channel)
        for (int i = 0; i < block.getNumSamples(); ++i)
            count += std::abs (block.getSample (channel, i)) > 1.0f ? 1 : 0;
    return count;
}
}

juce::String FileRenderer::checkFiles (const RenderJob& job)
{
    const auto in = job.input.getFullPathName();
    const auto out = job.output.getFullPathName();

    if (! job.input.existsAsFile())
        return job.input.isDirectory() ? in + " is a folder, not an audio file" : "cannot find input file " + in;

    if (job.output.isDirectory())
        return out + " is a folder";

    // Stands before the check for --force, so that option cannot make a render replace its own
    // input.
    if (job.output == job.input || isSameFile (job.output, job.input))
        return "the output " + out + " is the input file; choose another output";

    if (job.output.exists() && ! job.force)
        return "output file " + out + " exists (use --force to replace it)";

    if (! job.output.getParentDirectory().isDirectory())
        return "the folder of the output file " + out + " does not exist";

    return {};
}

FileRenderer::Outcome FileRenderer::render (const RenderJob& job, ProgressBar& progress,
                                            const std::atomic<bool>* stopRequested)
{
    Outcome outcome;

    if ((outcome.error = checkFiles (job)).isNotEmpty())
        return outcome;

    juce::AudioFormatManager formats;
    // The manager takes ownership of the formats registered with it.
    formats.registerFormat (new juce::WavAudioFormat(), true);
    formats.registerFormat (new juce::AiffAudioFormat(), false);

    std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (job.input));
    const auto in = job.input.getFullPathName();

    if (reader == nullptr)
    {
        outcome.error = in + " is not a readable WAV or AIFF file";
        return outcome;
    }

    const int numChannels = static_cast<int> (reader->numChannels);

    if (numChannels < 1 || numChannels > 2)
    {
        outcome.error
            = in + " has " + juce::String (numChannels) + " channels; only mono and stereo files can be rendered";
        return outcome;
    }

    // Deletes its file when it goes out of scope, so an early return leaves an existing output
    // untouched. It is declared before the stream and the writer so that they are destroyed first
    // and the file is closed by then.
    juce::TemporaryFile temporary (job.output, juce::TemporaryFile::useHiddenFile);
    auto stream = std::make_unique<juce::FileOutputStream> (temporary.getFile());
    const auto out = job.output.getFullPathName();

    if (! stream->openedOk())
    {
        outcome.error = "cannot write into the folder of " + out + ": " + stream->getStatus().getErrorMessage();
        return outcome;
    }

    // The writer takes over the stream only on success; on failure the unique_ptr still owns and
    // frees it.
    std::unique_ptr<juce::AudioFormatWriter> writer (juce::WavAudioFormat().createWriterFor (
        stream.get(), reader->sampleRate, static_cast<unsigned int> (numChannels), job.outputBits, {}, 0));

    if (writer == nullptr)
    {
        outcome.error = "cannot write a WAV file at " + juce::String (reader->sampleRate) + " Hz";
        return outcome;
    }
    stream.release(); // the writer owns the stream now

    OfflineHost host (job.settings, reader->sampleRate, numChannels);
    juce::AudioBuffer<float> buffer (numChannels, job.settings.blockSize);
    const juce::int64 length = reader->lengthInSamples;

    // The last block may be shorter: 1200 samples in blocks of 512 give 512, 512 and 176. An empty
    // input skips the loop and yields a WAV file without samples.
    for (juce::int64 position = 0; position < length; position += job.settings.blockSize)
    {
        if (stopRequested != nullptr && stopRequested->load())
        {
            outcome.error = "interrupted; no output written";
            return outcome;
        }

        const int count = static_cast<int> (juce::jmin<juce::int64> (job.settings.blockSize, length - position));
        // Refers to buffer's memory without copying, with its length cut to count so that the host
        // and the writer see no stale samples.
        juce::AudioBuffer<float> block (buffer.getArrayOfWritePointers(), numChannels, count);

        if (! reader->read (&block, 0, count, position, true, true))
        {
            outcome.error = "cannot read " + in + " at sample " + juce::String (position);
            return outcome;
        }

        host.processBlock (block);

        // Float output can hold values beyond full scale, so clipping is counted for 24-bit output
        // only.
        if (job.outputBits == 24)
            outcome.clippedSamples += countClipped (block);

        if (! writer->writeFromAudioSampleBuffer (block, 0, count))
        {
            outcome.error = "cannot write " + out + " (disk full?)";
            return outcome;
        }
        progress.update (static_cast<double> (position + count) / static_cast<double> (length));
    }

    // Must come before the move, because the writer holds the temporary file open until it is
    // destroyed.
    writer.reset(); // completes the WAV header

    if (! temporary.overwriteTargetFileWithTemporary())
        outcome.error = "cannot move the rendered file to " + out;

    return outcome;
}
