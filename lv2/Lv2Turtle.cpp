/*
 * Builds the three Turtle texts of the LV2 bundle as strings. The manifest names the plug-in, its
 * UI and each preset, and says which file describes each. The plug-in text gives the port groups,
 * the ports, the features, the version and the UI. The presets text gives each preset's control
 * values and state. Helpers in the anonymous namespace format URIs, escaped literals, decimals,
 * port blocks and groups, and the public functions only join their output. The texts agree with
 * each other because they all take the plug-in and UI URIs from Lv2Ports and the preset URIs from
 * Preset::uri.
 */
#include "lv2/Lv2Turtle.h"

#include "lv2/Lv2Ports.h"

namespace Lv2Turtle
{
    namespace
    {
        // Only plugin() writes these prefixes. manifest() and presets() each declare their own
        // smaller sets, so a prefix used in one of those texts has to be added there.
        const char* const prefixes =
            "@prefix doap:  <http://usefulinc.com/ns/doap#> .\n"
            "@prefix foaf:  <http://xmlns.com/foaf/0.1/> .\n"
            "@prefix lv2:   <http://lv2plug.in/ns/lv2core#> .\n"
            "@prefix opts:  <http://lv2plug.in/ns/ext/options#> .\n"
            "@prefix pg:    <http://lv2plug.in/ns/ext/port-groups#> .\n"
            "@prefix rdfs:  <http://www.w3.org/2000/01/rdf-schema#> .\n"
            "@prefix state: <http://lv2plug.in/ns/ext/state#> .\n"
            "@prefix ui:    <http://lv2plug.in/ns/extensions/ui#> .\n"
            "@prefix urid:  <http://lv2plug.in/ns/ext/urid#> .\n"
            "\n";

        // An IRI reference in angle brackets. The text goes in as it is, with no escaping, so it
        // has to be a URI already.
        juce::String uri (const juce::String& text) { return "<" + text + ">"; }

        // A Turtle string literal: quoted, with its backslashes and quotes escaped and any line
        // break written as an escape.
        juce::String literal (const juce::String& text)
        {
            // Backslashes are doubled first. If they came later, the backslashes just added before
            // quotes would be doubled too, and a"b would come out as "a\\"b" instead of "a\"b".
            return "\"" + text.replace ("\\", "\\\\").replace ("\"", "\\\"")
                              .replace ("\n", "\\n").replace ("\r", "\\r") + "\"";
        }

        // A decimal Turtle literal: always with a point, never in exponent form ("0.5", "1.0").
        juce::String decimal (float value)
        {
            // Six decimal places are kept, with trailing zeros trimmed: 0.25 gives "0.250000",
            // which becomes "0.25". 1.0 trims to "1." and 0.0 trims to "0.", and the next line
            // restores the final zero for both.
            const auto text = juce::String (value, 6).trimCharactersAtEnd ("0");
            return text.endsWithChar ('.') ? text + "0" : text;
        }

        // The plug-in URI with the fragment "#input" or "#output". Both audioPort and portGroup
        // build the URI here, so a port's pg:group names the same node the group block declares.
        juce::String groupUri (bool input) { return uri ((juce::String (Lv2Ports::pluginUri) + (input ? "#input" : "#output")).toRawUTF8()); }

        // LV2 versions have only a minor and a micro part, and hosts flag a minor version that is
        // 0 or odd as an unstable development build. The release "major.minor.patch" becomes the
        // minor version 2 x (1000 x major + minor), even, not 0 and growing with every release, and
        // the micro version patch: "1.0.2" is 2000.2.
        juce::String version()
        {
            // A missing part reads as an empty token, which gives 0. So "2.3" has micro version 0,
            // and "2.3.1" gives minor 2 x (2000 + 3) = 4006 and micro 1.
            const auto parts = juce::StringArray::fromTokens (JucePlugin_VersionString, ".", "");
            // The major part is weighted by 1000, so minor releases up to 999 keep the versions in
            // order.
            const auto minor = 2 * (1000 * parts[0].getIntValue() + parts[1].getIntValue());
            return "    lv2:minorVersion " + juce::String (minor) + " ;\n"
                   "    lv2:microVersion " + juce::String (parts[2].getIntValue()) + " ;\n";
        }

        // The inside of one lv2:port blank node; plugin() adds the brackets and separators. The
        // designation is pg:left only for the two left port indices, and pg:right for every other
        // audio port.
        juce::String audioPort (const Lv2Ports::AudioPort& port)
        {
            return "        a lv2:AudioPort , " + juce::String (port.isInput ? "lv2:InputPort" : "lv2:OutputPort") + " ;\n"
                   "        lv2:index " + juce::String (port.index) + " ;\n"
                   "        lv2:symbol \"" + port.symbol + "\" ;\n"
                   "        lv2:name \"" + port.name + "\" ;\n"
                   "        pg:group " + groupUri (port.isInput) + " ;\n"
                   "        lv2:designation " + (port.index == Lv2Ports::inputLeft || port.index == Lv2Ports::outputLeft ? "pg:left" : "pg:right") + " ;\n";
        }

        // A control port is always an input. Its port index comes from Lv2Ports::controlPort, and
        // its symbol comes from controlSymbols at the same parameter index. The default, minimum
        // and maximum go through decimal(), so they are never in exponent form.
        juce::String controlPort (const ParameterDefinition& parameter)
        {
            return "        a lv2:ControlPort , lv2:InputPort ;\n"
                   "        lv2:index " + juce::String (Lv2Ports::controlPort (parameter.index)) + " ;\n"
                   "        lv2:symbol \"" + Lv2Ports::controlSymbols[(size_t) parameter.index] + "\" ;\n"
                   "        lv2:name \"" + parameter.name + "\" ;\n"
                   "        lv2:default " + decimal (parameter.defaultValue) + " ;\n"
                   "        lv2:minimum " + decimal (parameter.minimum) + " ;\n"
                   "        lv2:maximum " + decimal (parameter.maximum) + " ;\n";
        }

        // A whole statement, ending in "." and a blank line, that declares one stereo group. The
        // audio ports point at it through pg:group, and the plug-in through pg:mainInput and
        // pg:mainOutput.
        juce::String portGroup (bool input)
        {
            return groupUri (input) + "\n"
                   "    a pg:StereoGroup , " + (input ? "pg:InputGroup" : "pg:OutputGroup") + " ;\n"
                   "    lv2:symbol \"" + (input ? "input" : "output") + "\" ;\n"
                   "    rdfs:label \"" + (input ? "Input" : "Output") + "\" .\n\n";
        }
    }

    // The manifest gives only the type of each subject and the file that describes it. The plug-in
    // and UI point to Tovi.ttl, and each preset points to presets.ttl. With no presets, it holds
    // the plug-in and UI entries alone.
    juce::String manifest (const std::vector<Lv2Presets::Preset>& presets)
    {
        // The preset entries are built first and appended after the UI entry. Each entry begins
        // with a blank line to separate it from the statement before.
        juce::String presetEntries;
        for (const auto& preset : presets)
            presetEntries << "\n"
                          << uri (preset.uri()) << "\n"
                             "    a pset:Preset ;\n"
                             "    lv2:appliesTo " << uri (Lv2Ports::pluginUri) << " ;\n"
                             "    rdfs:seeAlso <" << presetsFileName << "> .\n";

        // Here pset is needed and the port-group, state and other prefixes of plugin() are not.
        return juce::String ("@prefix lv2:  <http://lv2plug.in/ns/lv2core#> .\n"
                             "@prefix pset: <http://lv2plug.in/ns/ext/presets#> .\n"
                             "@prefix rdfs: <http://www.w3.org/2000/01/rdf-schema#> .\n"
                             "@prefix ui:   <http://lv2plug.in/ns/extensions/ui#> .\n"
                             "\n")
             + uri (Lv2Ports::pluginUri) + "\n"
               "    a lv2:Plugin ;\n"
               "    lv2:binary <" + Lv2Ports::binaryName + "> ;\n"
               "    rdfs:seeAlso <" + pluginFileName + "> .\n"
               "\n"
             + uri (Lv2Ports::uiUri) + "\n"
               "    a ui:X11UI ;\n"
               "    lv2:binary <" + Lv2Ports::binaryName + "> ;\n"
               "    rdfs:seeAlso <" + pluginFileName + "> .\n"
             + presetEntries;
    }

    // The audio ports come first and then one control port per entry of parameterTable. Joining
    // the blocks with "] , [" and wrapping the result in "lv2:port [" and "] ." puts each block in
    // its own blank node: three blocks give "[ a ] , [ b ] , [ c ]".
    juce::String plugin()
    {
        juce::StringArray ports;
        for (const auto& port : Lv2Ports::audioPorts)
            ports.add (audioPort (port));
        for (const auto& parameter : parameterTable)
            ports.add (controlPort (parameter));

        // The JucePlugin_ macros are string literals that the compiler joins with the quotes
        // around them. The lines from version() end in ";", so they continue the plug-in's
        // statement.
        return juce::String (prefixes)
             + portGroup (true)
             + portGroup (false)
             + uri (Lv2Ports::pluginUri) + "\n"
               "    a lv2:Plugin , lv2:SpatialPlugin , doap:Project ;\n"
               "    doap:name \"" JucePlugin_Name "\" ;\n"
               "    rdfs:comment \"" JucePlugin_Desc "\" ;\n"
               "    doap:license <http://opensource.org/licenses/GPL-3.0> ;\n"
               "    doap:maintainer [\n"
               "        a foaf:Organization ;\n"
               "        foaf:name \"" JucePlugin_Manufacturer "\" ;\n"
               "        foaf:homepage <" JucePlugin_ManufacturerWebsite "> ;\n"
               "    ] ;\n"
             + version()
             + "    lv2:optionalFeature lv2:hardRTCapable , urid:map ;\n"
               "    lv2:extensionData state:interface ;\n"
               "    ui:ui " + uri (Lv2Ports::uiUri) + " ;\n"
               "    pg:mainInput " + groupUri (true) + " ;\n"
               "    pg:mainOutput " + groupUri (false) + " ;\n"
               "    lv2:port [\n"
             + ports.joinIntoString ("    ] , [\n")
             + "    ] .\n"
               "\n"
             + uri (Lv2Ports::uiUri) + "\n"
               "    a ui:X11UI ;\n"
               "    lv2:requiredFeature ui:parent , <http://lv2plug.in/ns/ext/instance-access> ;\n"
               "    lv2:optionalFeature ui:idleInterface , ui:resize , ui:touch , ui:noUserResize , urid:map , opts:options ;\n"
               "    opts:supportedOption ui:scaleFactor ;\n"
               "    lv2:extensionData ui:idleInterface , opts:interface .\n";
    }

    // First the three state properties the plug-in uses are declared as rdf:Property, each with a
    // label. Then each preset becomes one statement with its label, its control values and its
    // state.
    juce::String presets (const std::vector<Lv2Presets::Preset>& presets)
    {
        juce::String text ("@prefix lv2:   <http://lv2plug.in/ns/lv2core#> .\n"
                           "@prefix pset:  <http://lv2plug.in/ns/ext/presets#> .\n"
                           "@prefix rdf:   <http://www.w3.org/1999/02/22-rdf-syntax-ns#> .\n"
                           "@prefix rdfs:  <http://www.w3.org/2000/01/rdf-schema#> .\n"
                           "@prefix state: <http://lv2plug.in/ns/ext/state#> .\n"
                           "@prefix xsd:   <http://www.w3.org/2001/XMLSchema#> .\n");

        // The plug-in's own state properties that the presets use.
        const std::pair<const char*, const char*> properties[] {
            { Lv2Ports::presetKeyUri, "the preset's file" },
            { Lv2Ports::presetCategoryKeyUri, "the category the preset library lists the preset in" },
            { Lv2Ports::presetNameKeyUri, "the name the preset library lists the preset under" }
        };

        // Each label goes through literal(), so its quotes would be escaped.
        for (const auto& [property, label] : properties)
            text << "\n"
                 << uri (property) << "\n"
                    "    a rdf:Property ;\n"
                    "    rdfs:label " << literal (label) << " .\n";

        // The presets are written in the order of the vector, which is the order read() returns
        // them in.
        for (const auto& preset : presets)
        {
            // One port entry per parameter, in index order, pairing the symbol at index i with
            // values[i]. This ties the values to the symbols, not to port numbers.
            juce::StringArray ports;
            for (int i = 0; i < ParameterIndex::count; ++i)
                ports.add ("        lv2:symbol \"" + juce::String (Lv2Ports::controlSymbols[(size_t) i]) + "\" ;\n"
                           "        pset:value " + decimal (preset.values[(size_t) i]) + "\n");

            // The preset file's bytes go in as a base64 literal typed xsd:base64Binary, so any
            // bytes survive the text. The category and name pass through literal(), so quotes and
            // line breaks in them are escaped.
            text << "\n"
                 << uri (preset.uri()) << "\n"
                    "    a pset:Preset ;\n"
                    "    lv2:appliesTo " << uri (Lv2Ports::pluginUri) << " ;\n"
                    "    rdfs:label " << literal (preset.label()) << " ;\n"
                    "    lv2:port [\n"
                 << ports.joinIntoString ("    ] , [\n")
                 << "    ] ;\n"
                    "    state:state [\n"
                    "        " << uri (Lv2Ports::presetKeyUri) << " \""
                 << juce::Base64::toBase64 (preset.file.getData(), preset.file.getSize()) << "\"^^xsd:base64Binary ;\n"
                    "        " << uri (Lv2Ports::presetCategoryKeyUri) << " " << literal (preset.category) << " ;\n"
                    "        " << uri (Lv2Ports::presetNameKeyUri) << " " << literal (preset.name) << "\n"
                    "    ] .\n";
        }

        // The text ends after the last preset's "] ." line. With no presets it holds only the
        // prefixes and the property declarations.
        return text;
    }
}
