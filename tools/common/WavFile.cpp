/*
 * Moves whole audio buffers to and from disk through JUCE's format classes, reporting failure by a
 * false return rather than by an exception.
 */
#include "tools/common/WavFile.h"

#include <juce_audio_formats/juce_audio_formats.h>

bool WavFile::write (const juce::AudioBuffer<float>& buffer, double sampleRate, int bits, const juce::File& file)
{
    // Deleting first matters because a FileOutputStream on an existing file starts at its end,
    // which would leave the old audio in front of the new.
    file.deleteFile();
    auto stream = std::make_unique<juce::FileOutputStream> (file);

    if (! stream->openedOk())
        return false;

    // If no writer can be made for this rate, channel count and bit depth, the stream still
    // belongs to its unique_ptr and is closed on return.
    std::unique_ptr<juce::AudioFormatWriter> writer (juce::WavAudioFormat().createWriterFor (
        stream.get(), sampleRate, static_cast<unsigned int> (buffer.getNumChannels()), bits, {}, 0));

    if (writer == nullptr)
        return false;

    stream.release(); // the writer owns the stream now
    return writer->writeFromAudioSampleBuffer (buffer, 0, buffer.getNumSamples());
}

bool WavFile::read (const juce::File& file, juce::AudioBuffer<float>& buffer, double& sampleRate)
{
    juce::AudioFormatManager formats;
    formats.registerFormat (new juce::WavAudioFormat(), true);
    formats.registerFormat (new juce::AiffAudioFormat(), false);
    std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (file));

    if (reader == nullptr)
        return false;

    sampleRate = reader->sampleRate;
    // The caller's buffer takes the file's own channel count and length, so its earlier size and
    // contents do not matter.
    buffer.setSize (static_cast<int> (reader->numChannels), static_cast<int> (reader->lengthInSamples));
    return reader->read (&buffer, 0, buffer.getNumSamples(), 0, true, true);
}
