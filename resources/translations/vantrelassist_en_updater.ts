<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
<context>
    <name>VtAutoUpdater</name>
    <message>
        <source>提示</source>
        <translation>Notice</translation>
    </message>
    <message>
        <source>已更新到最新版本!</source>
        <translation>Updated to the latest version!</translation>
    </message>
    <message>
        <source>更新文件两次校验失败，新版本没有安装。</source>
        <translation>The update files failed their check twice; the new version was not installed.</translation>
    </message>
</context>
</TS>
