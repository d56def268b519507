<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US" sourcelanguage="zh_CN">
<context>
    <name>VtNetworkUtils</name>
    <message>
        <source>无法访问目标主机</source>
        <translation>Destination host unreachable</translation>
    </message>
    <message>
        <source>请求超时</source>
        <translation>Request timeout</translation>
    </message>
</context>
<context>
    <name>frmComTool</name>
    <message>
        <source>数据保存失败: %1</source>
        <translation>The data could not be saved: %1</translation>
    </message>
    <message>
        <source>串口 %1 打开失败: %2</source>
        <translation>Serial port %1 could not be opened: %2</translation>
    </message>
    <message>
        <source>未选择串口</source>
        <translation>No serial port is selected</translation>
    </message>
    <message>
        <source>串口号</source>
        <translation>Serial number</translation>
    </message>
    <message>
        <source>波特率</source>
        <translation>Baud rate</translation>
    </message>
    <message>
        <source>数据位</source>
        <translation>Data bit</translation>
    </message>
    <message>
        <source>校验位</source>
        <translation>Check bit</translation>
    </message>
    <message>
        <source>停止位</source>
        <translation>Stop bit</translation>
    </message>
    <message>
        <source>打开串口</source>
        <translation>Open serial</translation>
    </message>
    <message>
        <source>串口配置</source>
        <translation>Serial option</translation>
    </message>
    <message>
        <source>16进制发送</source>
        <translation>Send by Hex</translation>
    </message>
    <message>
        <source>16进制接收</source>
        <translation>Receive by Hex</translation>
    </message>
    <message>
        <source>模拟设备</source>
        <translation>Analog device</translation>
    </message>
    <message>
        <source>自动清空</source>
        <translation>Auto clear</translation>
    </message>
    <message>
        <source>自动发送</source>
        <translation>Auto send</translation>
    </message>
    <message>
        <source>自动保存</source>
        <translation>Auto save</translation>
    </message>
    <message>
        <source>清空发送 : 0 字节</source>
        <translation>Clear send: 0 byte</translation>
    </message>
    <message>
        <source>清空接收 : 0 字节</source>
        <translation>Clear receive: 0 byte</translation>
    </message>
    <message>
        <source>停止显示</source>
        <translation>Stop display</translation>
    </message>
    <message>
        <source>保存数据</source>
        <translation>Save data</translation>
    </message>
    <message>
        <source>管理数据</source>
        <translation>Manage data</translation>
    </message>
    <message>
        <source>清空数据</source>
        <translation>Clear data</translation>
    </message>
    <message>
        <source>发送</source>
        <translation>Send</translation>
    </message>
</context>
<context>
    <name>frmTcpClient</name>
    <message>
        <source>16进制接收</source>
        <translation>Receive by hex</translation>
    </message>
    <message>
        <source>16进制发送</source>
        <translation>Send by hex</translation>
    </message>
    <message>
        <source>控制字符</source>
        <translation>Control char</translation>
    </message>
    <message>
        <source>暂停显示</source>
        <translation>Pause display</translation>
    </message>
    <message>
        <source>模拟设备</source>
        <translation>Analog device</translation>
    </message>
    <message>
        <source>定时发送</source>
        <translation>Delay send</translation>
    </message>
    <message>
        <source>保存</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>清空</source>
        <translation>Clear</translation>
    </message>
    <message>
        <source>清空发送 : 0 字节</source>
        <translation>Clear send: 0 byte</translation>
    </message>
    <message>
        <source>清空接收 : 0 字节</source>
        <translation>Clear receive: 0 byte</translation>
    </message>
    <message>
        <source>发送</source>
        <translation>Send</translation>
    </message>
    <message>
        <source>服务器地址</source>
        <translation>Server address</translation>
    </message>
    <message>
        <source>服务器端口</source>
        <translation>Server port</translation>
    </message>
    <message>
        <source>连接</source>
        <translation>Connect</translation>
    </message>
</context>
<context>
    <name>frmTcpServer</name>
    <message>
        <source>16进制接收</source>
        <translation>Receive by hex</translation>
    </message>
    <message>
        <source>16进制发送</source>
        <translation>Send by hex</translation>
    </message>
    <message>
        <source>控制字符</source>
        <translation>Control char</translation>
    </message>
    <message>
        <source>暂停显示</source>
        <translation>Pause display</translation>
    </message>
    <message>
        <source>模拟设备</source>
        <translation>Analog device</translation>
    </message>
    <message>
        <source>定时发送</source>
        <translation>Delay send</translation>
    </message>
    <message>
        <source>保存</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>清空</source>
        <translation>Clear</translation>
    </message>
    <message>
        <source>清空发送 : 0 字节</source>
        <translation>Clear send: 0 byte</translation>
    </message>
    <message>
        <source>清空接收 : 0 字节</source>
        <translation>Clear receive: 0 byte</translation>
    </message>
    <message>
        <source>发送</source>
        <translation>Send</translation>
    </message>
    <message>
        <source>监听地址</source>
        <translation>Monitor address</translation>
    </message>
    <message>
        <source>监听端口</source>
        <translation>Monitor port</translation>
    </message>
    <message>
        <source>监听</source>
        <translation>Monitor</translation>
    </message>
    <message>
        <source>共 0 个客户端</source>
        <translation>In total has 0 clients</translation>
    </message>
    <message>
        <source>对所有客户端发送</source>
        <translation>Send to all clients</translation>
    </message>
    <message>
        <source>断开</source>
        <translation>Disconnect</translation>
    </message>
</context>
<context>
    <name>frmUdpClient</name>
    <message>
        <source>16进制接收</source>
        <translation>Receive by hex</translation>
    </message>
    <message>
        <source>16进制发送</source>
        <translation>Send by hex</translation>
    </message>
    <message>
        <source>控制字符</source>
        <translation>Control char</translation>
    </message>
    <message>
        <source>暂停显示</source>
        <translation>Pause display</translation>
    </message>
    <message>
        <source>模拟设备</source>
        <translation>Analog device</translation>
    </message>
    <message>
        <source>定时发送</source>
        <translation>Delay send</translation>
    </message>
    <message>
        <source>保存</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>清空</source>
        <translation>Clear</translation>
    </message>
    <message>
        <source>清空发送 : 0 字节</source>
        <translation>Clear send: 0 byte</translation>
    </message>
    <message>
        <source>清空接收 : 0 字节</source>
        <translation>Clear receive: 0 byte</translation>
    </message>
    <message>
        <source>发送</source>
        <translation>Send</translation>
    </message>
    <message>
        <source>远程地址</source>
        <translation>Remote address</translation>
    </message>
    <message>
        <source>远程端口</source>
        <translation>Remote port</translation>
    </message>
</context>
<context>
    <name>frmUdpServer</name>
    <message>
        <source>16进制接收</source>
        <translation>Receive by hex</translation>
    </message>
    <message>
        <source>16进制发送</source>
        <translation>Send by hex</translation>
    </message>
    <message>
        <source>控制字符</source>
        <translation>Control char</translation>
    </message>
    <message>
        <source>暂停显示</source>
        <translation>Pause display</translation>
    </message>
    <message>
        <source>模拟设备</source>
        <translation>Analog device</translation>
    </message>
    <message>
        <source>定时发送</source>
        <translation>Delay send</translation>
    </message>
    <message>
        <source>保存</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>清空</source>
        <translation>Clear</translation>
    </message>
    <message>
        <source>清空发送 : 0 字节</source>
        <translation>Clear send: 0 byte</translation>
    </message>
    <message>
        <source>清空接收 : 0 字节</source>
        <translation>Clear receive: 0 byte</translation>
    </message>
    <message>
        <source>发送</source>
        <translation>Send</translation>
    </message>
    <message>
        <source>监听地址</source>
        <translation>Monitor address</translation>
    </message>
    <message>
        <source>监听端口</source>
        <translation>Monitor port</translation>
    </message>
    <message>
        <source>监听</source>
        <translation>Monitor</translation>
    </message>
    <message>
        <source>共 0 个客户端</source>
        <translation>In total has 0 clients</translation>
    </message>
    <message>
        <source>对所有客户端发送</source>
        <translation>Send to all clients</translation>
    </message>
</context>
<context>
    <name>DecodePingIPWidget</name>
    <message>
        <source>IP地址：</source>
        <translation>IP address:</translation>
    </message>
    <message>
        <source>清空</source>
        <translation>Clear</translation>
    </message>
    <message>
        <source>测试</source>
        <translation>Test</translation>
    </message>
    <message>
        <source>停止</source>
        <translation>Stop</translation>
    </message>
    <message>
        <source>提示</source>
        <translation>Hint</translation>
    </message>
    <message>
        <source>网络测试成功!</source>
        <translation>Network test successful!</translation>
    </message>
    <message>
        <source>网络测试失败!</source>
        <translation>Network test failed!</translation>
    </message>
</context>
<context>
    <name>myThread</name>
    <message>
        <source>无法访问目标主机</source>
        <translation>Destination host unreachable</translation>
    </message>
</context>
<context>
    <name>NetworkResultTableView</name>
    <message>
        <source>主机名</source>
        <translation>Host name</translation>
    </message>
    <message>
        <source>ip地址</source>
        <translation>ip address</translation>
    </message>
    <message>
        <source>mac地址</source>
        <translation>mac address</translation>
    </message>
    <message>
        <source>开机</source>
        <translation>Power on</translation>
    </message>
    <message>
        <source>关机</source>
        <translation>Power off</translation>
    </message>
    <message>
        <source>复制Ip地址</source>
        <translation>Copy Ip address</translation>
    </message>
    <message>
        <source>复制Mac地址</source>
        <translation>Copy Mac address</translation>
    </message>
</context>
<context>
    <name>NetworkManagerWidget</name>
    <message>
        <source>扫描结束，未发现设备。</source>
        <translation>Sweep finished: no device found.</translation>
    </message>
    <message>
        <source>网络管理</source>
        <translation>Network management</translation>
    </message>
    <message>
        <source>开始</source>
        <translation>Start</translation>
    </message>
    <message>
        <source>开始扫描</source>
        <translation>Start Scan</translation>
    </message>
    <message>
        <source>将扫描子网的机器</source>
        <translation>Machines that will scan the subnet</translation>
    </message>
    <message>
        <source>搜索</source>
        <translation>search</translation>
    </message>
    <message>
        <source>在线, </source>
        <translation>Online,</translation>
    </message>
    <message>
        <source>离线。</source>
        <translation>Outline.</translation>
    </message>
</context>
</TS>
