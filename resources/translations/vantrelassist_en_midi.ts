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
<context>
    <name>ConfigureMIDIInput</name>
    <message>
        <source>Configure MIDI Input Plugin</source>
        <translation>Configure MIDI Input Plugin</translation>
    </message>
    <message>
        <source>Refresh</source>
        <translation>Refresh</translation>
    </message>
    <message>
        <source>Edit...</source>
        <translation>Edit...</translation>
    </message>
    <message>
        <source>Edit the selected input line</source>
        <translation>Edit the selected input line</translation>
    </message>
    <message>
        <source>Input</source>
        <translation>Input</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>MIDI Channel</source>
        <translation>MIDI Channel</translation>
    </message>
    <message>
        <source>Feedback line</source>
        <translation>Feedback line</translation>
    </message>
    <message>
        <source>Any Channel</source>
        <translation>Any Channel</translation>
    </message>
    <message>
        <source>Channel %1</source>
        <translation>Channel %1</translation>
    </message>
    <message>
        <source>None</source>
        <translation>None</translation>
    </message>
</context>
<context>
    <name>ConfigureMIDILine</name>
    <message>
        <source>Configure MIDI Input Line</source>
        <translation>Configure MIDI Input Line</translation>
    </message>
    <message>
        <source>Feedback Line</source>
        <translation>Feedback Line</translation>
    </message>
    <message>
        <source>The MIDI line that is used to send feedback data to the input device (to move motorized sliders etc.)</source>
        <translation>The MIDI line that is used to send feedback data to the input device (to move motorized sliders etc.)</translation>
    </message>
    <message>
        <source>MIDI Channel</source>
        <translation>MIDI Channel</translation>
    </message>
    <message>
        <source>Any Channel</source>
        <translation>Any Channel</translation>
    </message>
    <message>
        <source>Channel 1</source>
        <translation>Channel 1</translation>
    </message>
    <message>
        <source>Channel 2</source>
        <translation>Channel 2</translation>
    </message>
    <message>
        <source>Channel 3</source>
        <translation>Channel 3</translation>
    </message>
    <message>
        <source>Channel 4</source>
        <translation>Channel 4</translation>
    </message>
    <message>
        <source>Channel 5</source>
        <translation>Channel 5</translation>
    </message>
    <message>
        <source>Channel 6</source>
        <translation>Channel 6</translation>
    </message>
    <message>
        <source>Channel 7</source>
        <translation>Channel 7</translation>
    </message>
    <message>
        <source>Channel 8</source>
        <translation>Channel 8</translation>
    </message>
    <message>
        <source>Channel 9</source>
        <translation>Channel 9</translation>
    </message>
    <message>
        <source>Channel 10</source>
        <translation>Channel 10</translation>
    </message>
    <message>
        <source>Channel 11</source>
        <translation>Channel 11</translation>
    </message>
    <message>
        <source>Channel 12</source>
        <translation>Channel 12</translation>
    </message>
    <message>
        <source>Channel 13</source>
        <translation>Channel 13</translation>
    </message>
    <message>
        <source>Channel 14</source>
        <translation>Channel 14</translation>
    </message>
    <message>
        <source>Channel 15</source>
        <translation>Channel 15</translation>
    </message>
    <message>
        <source>Channel 16</source>
        <translation>Channel 16</translation>
    </message>
</context>
<context>
    <name>VtPeerAddDlg</name>
    <message>
        <source>添加对等会话</source>
        <translation>Add Peer</translation>
    </message>
    <message>
        <source>名称:</source>
        <translation>Name:</translation>
    </message>
    <message>
        <source>IP地址:</source>
        <translation>IP address:</translation>
    </message>
    <message>
        <source>端口</source>
        <translation>Port</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>提示</source>
        <translation>Notice</translation>
    </message>
    <message>
        <source>数据不能为空</source>
        <translation>Data must not be empty</translation>
    </message>
</context>
<context>
    <name>VtLoopMidi</name>
    <message>
        <source>VtLoopMidi</source>
        <translation>VtLoopMidi</translation>
    </message>
    <message>
        <source>名称</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>总数据</source>
        <translation>Total</translation>
    </message>
    <message>
        <source>速率</source>
        <translation>Rate</translation>
    </message>
    <message>
        <source>+</source>
        <translation>+</translation>
    </message>
    <message>
        <source>-</source>
        <translation>-</translation>
    </message>
    <message>
        <source>■</source>
        <translation>■</translation>
    </message>
    <message>
        <source>端口名称</source>
        <translation>Port name</translation>
    </message>
    <message>
        <source>此功能需要登录后使用，请登录</source>
        <translation>This feature requires login, please log in</translation>
    </message>
    <message>
        <source>登录</source>
        <translation>Log in</translation>
    </message>
    <message>
        <source>提示</source>
        <translation>Notice</translation>
    </message>
    <message>
        <source>存在名称一样的端口</source>
        <translation>A port with the same name exists</translation>
    </message>
    <message>
        <source>创建虚拟端口失败</source>
        <translation>Failed to create the virtual port</translation>
    </message>
    <message>
        <source>%1 byte</source>
        <translation>%1 byte</translation>
    </message>
</context>
<context>
    <name>VtRtpMidiPanel</name>
    <message>
        <source>VtRtpMidiPanel</source>
        <translation>VtRtpMidiPanel</translation>
    </message>
    <message>
        <source>Midi会话</source>
        <translation>MIDI Sessions</translation>
    </message>
    <message>
        <source>会话</source>
        <translation>Session</translation>
    </message>
    <message>
        <source>Midi对等会话</source>
        <translation>MIDI Peers</translation>
    </message>
    <message>
        <source>+</source>
        <translation>+</translation>
    </message>
    <message>
        <source>-</source>
        <translation>-</translation>
    </message>
    <message>
        <source>启用</source>
        <translation>Enabled</translation>
    </message>
    <message>
        <source>端口:</source>
        <translation>Port:</translation>
    </message>
    <message>
        <source>本地名称:</source>
        <translation>Local name:</translation>
    </message>
    <message>
        <source>会话名称:</source>
        <translation>Session name:</translation>
    </message>
    <message>
        <source>参与者:</source>
        <translation>Participants:</translation>
    </message>
    <message>
        <source>名称</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>延迟</source>
        <translation>Latency</translation>
    </message>
    <message>
        <source>断开连接</source>
        <translation>Disconnect</translation>
    </message>
    <message>
        <source>输入Midi:</source>
        <translation>MIDI input:</translation>
    </message>
    <message>
        <source>回环Midi</source>
        <translation>MIDI routing</translation>
    </message>
    <message>
        <source>连接</source>
        <translation>Connect</translation>
    </message>
    <message>
        <source>此功能需要登录后使用，请登录</source>
        <translation>This feature requires login, please log in</translation>
    </message>
    <message>
        <source>登录</source>
        <translation>Log in</translation>
    </message>
    <message>
        <source>提示</source>
        <translation>Notice</translation>
    </message>
    <message>
        <source>启用会话失败</source>
        <translation>Failed to enable the session</translation>
    </message>
</context>
</TS>
