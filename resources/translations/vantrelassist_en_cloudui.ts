<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US" sourcelanguage="zh_CN">
<context>
    <name>VtStarTreeWidget</name>
    <message>
        <source>地区</source>
        <translation>Area</translation>
    </message>
    <message>
        <source>姓名</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>职位</source>
        <translation>Position</translation>
    </message>
</context>
<context>
    <name>VtServerPersonItem</name>
    <message>
        <source>国家</source>
        <translation>Country</translation>
    </message>
    <message>
        <source>邮箱</source>
        <translation>Email</translation>
    </message>
    <message>
        <source>电话</source>
        <translation>Phone</translation>
    </message>
    <message>
        <source>微信号</source>
        <translation>Wechat number</translation>
    </message>
</context>
<context>
    <name>MaterialUploadPanel</name>
    <message>
        <source>未获得存储账号</source>
        <translation>No storage account received</translation>
    </message>
    <message>
        <source>上传完成</source>
        <translation>Upload finished</translation>
    </message>
    <message>
        <source>正在上传: %1</source>
        <translation>Uploading: %1</translation>
    </message>
    <message>
        <source>上传失败: %1</source>
        <translation>Upload failed: %1</translation>
    </message>
</context>
</TS>
