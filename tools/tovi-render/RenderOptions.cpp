/*
 * Turns tovi-render's arguments into a RenderOptions in one pass from left to right. Options that
 * take a value read the next argument through takeValue, which advances the shared index, and unit
 * and file values are checked or resolved on the way. A later repeat of an option overwrites the
 * earlier value. The first mistake stops the pass, leaves its message in error and returns
 * nothing, while usage() holds the matching help text.
 */
#include "RenderOptions.h"

namespace
{
    // Signs and exponents are allowed as characters, so "5e-1" reads as 0.5. "1.2" or "-0.1" then
    // fail the range check, and "x" fails the character check. value may be written even when
    // false is returned.
    bool parseUnitValue (const juce::String& text, float& value)
    {
        const auto trimmed = text.trim();
        if (trimmed.isEmpty() || ! trimmed.containsOnly ("0123456789.+-eE"))
            return false;

        value = trimmed.getFloatValue();
        return value >= 0.0f && value <= 1.0f;
    }
}

std::optional<RenderOptions> RenderOptions::parse (const juce::StringArray& arguments, juce::String& error)
{
    RenderOptions options;

    for (int i = 0; i < arguments.size(); ++i)
    {
        const auto& arg = arguments[i];

        // Captures i by reference, so ++i makes the outer loop skip the consumed value. The next
        // argument is taken as it stands, even when it starts with a dash: "-o --pan" writes to a
        // file named "--pan".
        const auto takeValue = [&] (juce::String& value) -> bool
        {
            if (i + 1 >= arguments.size())
            {
                error = arg + " needs a value";
                return false;
            }
            value = arguments[++i];
            return true;
        };

        const auto takeUnit = [&] (std::optional<float>& target) -> bool
        {
            juce::String text;
            if (! takeValue (text))
                return false;
            float value = 0.0f;
            if (! parseUnitValue (text, value))
            {
                error = arg + " takes a value from 0 to 1, not '" + text + "'";
                return false;
            }
            target = value;
            return true;
        };

        const auto takeFile = [&] (juce::File& target) -> bool
        {
            juce::String text;
            if (! takeValue (text))
                return false;
            // Relative paths are resolved against the working directory at parse time.
            target = juce::File::getCurrentWorkingDirectory().getChildFile (text);
            return true;
        };

        bool ok = true;

        // Exact option names are tried first. Any other argument starting with a dash is an error,
        // except "-" alone, which falls through and is taken as the input.
        if (arg == "-h" || arg == "--help")            options.showHelp = true;
        else if (arg == "--list-presets")              options.listPresets = true;
        else if (arg == "--allow-truncated")           options.allowTruncated = true;
        else if (arg == "--pan")                       ok = takeUnit (options.pan);
        else if (arg == "--rolloff")                   ok = takeUnit (options.rolloff);
        else if (arg == "--size")                      ok = takeUnit (options.size);
        else if (arg == "--crossover")                 ok = takeUnit (options.crossover);
        else if (arg == "-o" || arg == "--output")     ok = takeFile (options.output);
        else if (arg == "--plugin")                    ok = takeFile (options.plugin);
        else if (arg == "--preset")                    ok = takeFile (options.preset);
        else if (arg == "--block")
        {
            juce::String text;
            ok = takeValue (text);
            options.blockSize = text.getIntValue();
            // ok is tested first, so a missing value keeps takeValue's message. "512" passes, "0"
            // and "70000" fail the range, and "1k" or "-4" fail the digit check.
            if (ok && (! text.trim().containsOnly ("0123456789") || options.blockSize < 1 || options.blockSize > 65536))
            {
                error = "--block takes a block size from 1 to 65536, not '" + text + "'";
                ok = false;
            }
        }
        else if (arg.startsWith ("-") && arg != "-")
        {
            error = "unknown option " + arg;
            ok = false;
        }
        else if (options.input == juce::File())
            options.input = juce::File::getCurrentWorkingDirectory().getChildFile (arg);
        else
        {
            error = "only one input file can be rendered at a time";
            ok = false;
        }

        if (! ok)
            return std::nullopt;
    }

    return options;
}

juce::String RenderOptions::usage()
{
    return "Usage: tovi-render [options] [INPUT]\n"
           "\n"
           "Runs an audio file through the Tovi VST3 plug-in and writes the result as a WAV file.\n"
           "Without INPUT, renders a built-in demo: a few seconds of sound panned from left to right.\n"
           "\n"
           "Options:\n"
           "  --pan X           Pan, 0 (left) to 1 (right); 0.5 is the centre\n"
           "  --size X          Size, 0 to 1 (largest far-side delay 2 * X^2 ms)\n"
           "  --rolloff X       Rolloff, 0 to 1 (depth and corner of the far-side shelf)\n"
           "  --crossover X     Crossover Freq, 0 to 1 (50 + 1000 * X^2 Hz)\n"
           "  --preset FILE     apply a .tovipreset file (all its values, Pan included);\n"
           "                    the options above override it\n"
           "  --list-presets    print the preset library as the plug-in sees it (the one of\n"
           "                    --plugin, else one installed with tovi-render), then exit\n"
           "  -o, --output FILE where to write the WAV (default: <input>-tovi.wav, or tovi-demo.wav)\n"
           "  --plugin BUNDLE   the Tovi.vst3 bundle to load (default: the installed one)\n"
           "  --block N         processing block size (default 512)\n"
           "  --allow-truncated render the frames a truncated WAV, AIFF or FLAC file holds (a\n"
           "                    file cut short, by a failed copy for instance); without it\n"
           "                    such a file is refused\n"
           "  -h, --help        show this help\n"
           "\n"
           "Input formats: WAV, AIFF, FLAC (mono or stereo).\n";
}
