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
</TS>
