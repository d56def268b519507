<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
<context>
    <name>MIDIDevice</name>
    <message>
        <source>Device is working correctly.</source>
        <translation>Device is working correctly.</translation>
    </message>
    <message>
        <source>MIDI Channel</source>
        <translation>MIDI Channel</translation>
    </message>
    <message>
        <source>Any</source>
        <translation>Any</translation>
    </message>
    <message>
        <source>Feedback Line</source>
        <translation>Feedback Line</translation>
    </message>
    <message>
        <source>None</source>
        <translation>None</translation>
    </message>
    <message>
        <source>MIDI Input is not available.</source>
        <translation>MIDI Input is not available.</translation>
    </message>
</context>
<context>
    <name>MIDIInput</name>
    <message>
        <source>This plugin provides input support for various MIDI devices.</source>
        <translation>This plugin provides input support for various MIDI devices.</translation>
    </message>
</context>
<context>
    <name>MIDIOutput</name>
    <message>
        <source>Microsoft GS Wavetable Synth</source>
        <translation>Microsoft GS Wavetable Synth</translation>
    </message>
    <message>
        <source>This plugin provides input support for various MIDI devices.</source>
        <translation>This plugin provides input support for various MIDI devices.</translation>
    </message>
</context>
</TS>
