<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
<context>
    <name>ClassificationManagerPanel</name>
    <message>
        <location filename="../../library/ui/ClassificationManagerPanel.cpp" line="24"/>
        <source>资源库</source>
        <translation>Library</translation>
    </message>
    <message>
        <location filename="../../library/ui/ClassificationManagerPanel.cpp" line="28"/>
        <source>文件</source>
        <translation>File</translation>
    </message>
    <message>
        <location filename="../../library/ui/ClassificationManagerPanel.cpp" line="48"/>
        <source>新建库</source>
        <translation>New library</translation>
    </message>
    <message>
        <location filename="../../library/ui/ClassificationManagerPanel.cpp" line="51"/>
        <source>打开</source>
        <translation>Open</translation>
    </message>
    <message>
        <location filename="../../library/ui/ClassificationManagerPanel.cpp" line="54"/>
        <source>打开最近编辑的库</source>
        <translation>Open recent library</translation>
    </message>
    <message>
        <location filename="../../library/ui/ClassificationManagerPanel.cpp" line="69"/>
        <source>导入媒体资源</source>
        <translation>Import media resources</translation>
    </message>
    <message>
        <location filename="../../library/ui/ClassificationManagerPanel.cpp" line="72"/>
        <source>导入文件夹</source>
        <translation>Import folder</translation>
    </message>
    <message>
        <location filename="../../library/ui/ClassificationManagerPanel.cpp" line="100"/>
        <source>错误</source>
        <translation>Error</translation>
    </message>
    <message>
        <location filename="../../library/ui/ClassificationManagerPanel.cpp" line="100"/>
        <source>打开工程错误</source>
        <translation>Error opening the project</translation>
    </message>
    <message>
        <location filename="../../library/ui/ClassificationManagerPanel.cpp" line="105"/>
        <source>打开其他资源库</source>
        <translation>Open another library</translation>
    </message>
    <message>
        <location filename="../../library/ui/ClassificationManagerPanel.cpp" line="106"/>
        <source>资源库文件 (*.db)</source>
        <translation>Library files (*.db)</translation>
    </message>
    <message>
        <location filename="../../library/ui/ClassificationManagerPanel.cpp" line="126"/>
        <source>询问</source>
        <translation>Question</translation>
    </message>
    <message>
        <location filename="../../library/ui/ClassificationManagerPanel.cpp" line="126"/>
        <source>存在重复添加，是否覆盖所有?</source>
        <translation>Some files are already in the library. Overwrite all?</translation>
    </message>
    <message>
        <location filename="../../library/ui/ClassificationManagerPanel.cpp" line="136"/>
        <source>选择资源文件</source>
        <translation>Choose resource files</translation>
    </message>
    <message>
        <location filename="../../library/ui/ClassificationManagerPanel.cpp" line="143"/>
        <source>选择文件夹</source>
        <translation>Choose folder</translation>
    </message>
</context>
<context>
    <name>ClassificationManagerView</name>
    <message>
        <location filename="../../library/ui/ClassificationManagerView.cpp" line="30"/>
        <source>所有</source>
        <translation>All</translation>
    </message>
    <message>
        <location filename="../../library/ui/ClassificationManagerView.cpp" line="32"/>
        <source>未分类</source>
        <translation>Unclassified</translation>
    </message>
    <message>
        <location filename="../../library/ui/ClassificationManagerView.cpp" line="34"/>
        <source>垃圾箱</source>
        <translation>Dustbin</translation>
    </message>
    <message>
        <location filename="../../library/ui/ClassificationManagerView.cpp" line="90"/>
        <source>文件夹</source>
        <translation>Folder</translation>
    </message>
    <message>
        <location filename="../../library/ui/ClassificationManagerView.cpp" line="189"/>
        <source>重命名</source>
        <translation>Rename</translation>
    </message>
    <message>
        <location filename="../../library/ui/ClassificationManagerView.cpp" line="191"/>
        <source>删除</source>
        <translation>Delete</translation>
    </message>
    <message>
        <location filename="../../library/ui/ClassificationManagerView.cpp" line="196"/>
        <source>清空</source>
        <translation>Empty</translation>
    </message>
    <message>
        <location filename="../../library/ui/ClassificationManagerView.cpp" line="198"/>
        <source>还原</source>
        <translation>Restore</translation>
    </message>
    <message>
        <location filename="../../library/ui/ClassificationManagerView.cpp" line="214"/>
        <source>名称</source>
        <translation>Name</translation>
    </message>
    <message>
        <location filename="../../library/ui/ClassificationManagerView.cpp" line="215"/>
        <source>修改名称</source>
        <translation>Change name</translation>
    </message>
    <message>
        <location filename="../../library/ui/ClassificationManagerView.cpp" line="216"/>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <location filename="../../library/ui/ClassificationManagerView.cpp" line="217"/>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>CreateDbWidget</name>
    <message>
        <location filename="../../library/ui/CreateDbWidget.cpp" line="16"/>
        <source>创建资源库</source>
        <translation>Create library</translation>
    </message>
    <message>
        <location filename="../../library/ui/CreateDbWidget.cpp" line="21"/>
        <source>资源库名称:</source>
        <translation>Library name:</translation>
    </message>
    <message>
        <location filename="../../library/ui/CreateDbWidget.cpp" line="22"/>
        <source>资源库路径:</source>
        <translation>Library path:</translation>
    </message>
    <message>
        <location filename="../../library/ui/CreateDbWidget.cpp" line="25"/>
        <source>浏览</source>
        <translation>Browse</translation>
    </message>
    <message>
        <location filename="../../library/ui/CreateDbWidget.cpp" line="26"/>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <location filename="../../library/ui/CreateDbWidget.cpp" line="28"/>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <location filename="../../library/ui/CreateDbWidget.cpp" line="71"/>
        <source>选择资源库路径</source>
        <translation>Choose the library folder</translation>
    </message>
</context>
<context>
    <name>DustbinEmptyTipView</name>
    <message>
        <location filename="../../library/ui/DustbinEmptyTipView.cpp" line="9"/>
        <source>回收站为空</source>
        <translation>The dustbin is empty</translation>
    </message>
</context>
<context>
    <name>FolderPropertyWidget</name>
    <message>
        <location filename="../../library/ui/FolderPropertyWidget.cpp" line="17"/>
        <source>名称:</source>
        <translation>Name:</translation>
    </message>
    <message>
        <location filename="../../library/ui/FolderPropertyWidget.cpp" line="20"/>
        <source>资源数量:</source>
        <translation>Resource number:</translation>
    </message>
</context>
<context>
    <name>ImportResourceProgressBar</name>
    <message>
        <location filename="../../library/ui/ImportResourceProgressBar.cpp" line="18"/>
        <source>正在导入文件 </source>
        <translation>Importing files </translation>
    </message>
</context>
<context>
    <name>LableSelectorWidget</name>
    <message>
        <location filename="../../library/ui/LableSelectorWidget.cpp" line="24"/>
        <source>创建或搜索标签</source>
        <translation>Create or search for labels</translation>
    </message>
    <message>
        <location filename="../../library/ui/LableSelectorWidget.cpp" line="25"/>
        <source>存在标签</source>
        <translation>Presence Label</translation>
    </message>
    <message>
        <location filename="../../library/ui/LableSelectorWidget.cpp" line="38"/>
        <source>添加标签</source>
        <translation>Add labels</translation>
    </message>
</context>
<context>
    <name>MRMSystem</name>
    <message>
        <location filename="../../library/ui/MRMSystem.cpp" line="20"/>
        <source>媒体资源管理</source>
        <translation>Media resource management</translation>
    </message>
    <message>
        <location filename="../../library/ui/MRMSystem.cpp" line="59"/>
        <source>选择库</source>
        <translation>Choose library</translation>
    </message>
    <message>
        <location filename="../../library/ui/MRMSystem.cpp" line="59"/>
        <source>资源库文件 (*.db)</source>
        <translation>Library files (*.db)</translation>
    </message>
    <message>
        <location filename="../../library/ui/MRMSystem.cpp" line="68"/>
        <source>选择资源文件</source>
        <translation>Choose resource files</translation>
    </message>
</context>
<context>
    <name>MRMSystemPanel</name>
    <message>
        <location filename="../../library/ui/MRMSystemPanel.cpp" line="27"/>
        <source>此功能需要登录后使用,请登录</source>
        <translation>This function needs a log-in, please log in</translation>
    </message>
    <message>
        <location filename="../../library/ui/MRMSystemPanel.cpp" line="32"/>
        <source>登录</source>
        <translation>Log in</translation>
    </message>
    <message>
        <location filename="../../library/ui/MRMSystemPanel.cpp" line="54"/>
        <source>创建资源库</source>
        <translation>Create library</translation>
    </message>
</context>
<context>
    <name>PropertyPanel</name>
    <message>
        <location filename="../../library/ui/PropertyPanel.cpp" line="35"/>
        <source>文件夹属性</source>
        <translation>Folder property</translation>
    </message>
    <message>
        <location filename="../../library/ui/PropertyPanel.cpp" line="36"/>
        <source>资源属性</source>
        <translation>resource property</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <location filename="../../library/ui/ClassificationWidgetFolderManager.cpp" line="12"/>
        <source>文件夹</source>
        <translation>Folder</translation>
    </message>
</context>
<context>
    <name>ResourceAddTipView</name>
    <message>
        <location filename="../../library/ui/ResourceAddTipView.cpp" line="22"/>
        <source>拖入视频、图片、音频文件到这里</source>
        <translation>Drag video, picture and audio files here</translation>
    </message>
    <message>
        <location filename="../../library/ui/ResourceAddTipView.cpp" line="44"/>
        <source>询问</source>
        <translation>Question</translation>
    </message>
    <message>
        <location filename="../../library/ui/ResourceAddTipView.cpp" line="45"/>
        <source>存在重复添加，是否覆盖所有?</source>
        <translation>Some files are already in the library. Overwrite all?</translation>
    </message>
</context>
<context>
    <name>ResourceListPropertyWidget</name>
    <message>
        <location filename="../../library/ui/ResourceListPropertyWidget.cpp" line="25"/>
        <source>添加标签</source>
        <translation>Add Table</translation>
    </message>
    <message>
        <location filename="../../library/ui/ResourceListPropertyWidget.cpp" line="73"/>
        <source>选中资源:</source>
        <translation>Choose resource:</translation>
    </message>
    <message>
        <location filename="../../library/ui/ResourceListPropertyWidget.cpp" line="73"/>
        <source>个</source>
        <translation>number</translation>
    </message>
</context>
<context>
    <name>ResourceMissingProperty</name>
    <message>
        <location filename="../../library/ui/ResourceMissingProperty.cpp" line="14"/>
        <source>点击文件查看</source>
        <translation>Click File to View</translation>
    </message>
</context>
<context>
    <name>ResourcePropertyWidget</name>
    <message>
        <location filename="../../library/ui/ResourcePropertyWidget.cpp" line="25"/>
        <source>添加标签</source>
        <translation>Add table</translation>
    </message>
    <message>
        <location filename="../../library/ui/ResourcePropertyWidget.cpp" line="42"/>
        <source>大小</source>
        <translation>Size</translation>
    </message>
    <message>
        <location filename="../../library/ui/ResourcePropertyWidget.cpp" line="43"/>
        <source>基本信息</source>
        <translation>Basic information</translation>
    </message>
    <message>
        <location filename="../../library/ui/ResourcePropertyWidget.cpp" line="44"/>
        <source>尺寸</source>
        <translation>Size</translation>
    </message>
    <message>
        <location filename="../../library/ui/ResourcePropertyWidget.cpp" line="46"/>
        <source>类型</source>
        <translation>Type</translation>
    </message>
    <message>
        <location filename="../../library/ui/ResourcePropertyWidget.cpp" line="47"/>
        <source>添加日期</source>
        <translation>Add date</translation>
    </message>
    <message>
        <location filename="../../library/ui/ResourcePropertyWidget.cpp" line="48"/>
        <source>路径</source>
        <translation>Path</translation>
    </message>
</context>
<context>
    <name>ResourceView</name>
    <message>
        <location filename="../../library/ui/ResourceView.cpp" line="71"/>
        <source>文件导出</source>
        <translation>File export</translation>
    </message>
    <message>
        <location filename="../../library/ui/ResourceView.cpp" line="153"/>
        <source>用默认应用打开</source>
        <translation>Open with default application</translation>
    </message>
    <message>
        <location filename="../../library/ui/ResourceView.cpp" line="154"/>
        <source>在文件夹中打开</source>
        <translation>Show in folder</translation>
    </message>
    <message>
        <location filename="../../library/ui/ResourceView.cpp" line="156"/>
        <source>重命名</source>
        <translation>Rename</translation>
    </message>
    <message>
        <location filename="../../library/ui/ResourceView.cpp" line="157"/>
        <source>复制</source>
        <translation>Copy</translation>
    </message>
    <message>
        <location filename="../../library/ui/ResourceView.cpp" line="158"/>
        <source>导出</source>
        <translation>Export</translation>
    </message>
    <message>
        <location filename="../../library/ui/ResourceView.cpp" line="160"/>
        <source>移除文件夹</source>
        <translation>Remove from folder</translation>
    </message>
    <message>
        <location filename="../../library/ui/ResourceView.cpp" line="162"/>
        <source>删除</source>
        <translation>Delete</translation>
    </message>
    <message>
        <location filename="../../library/ui/ResourceView.cpp" line="165"/>
        <source>还原</source>
        <translation>Restore</translation>
    </message>
    <message>
        <location filename="../../library/ui/ResourceView.cpp" line="166"/>
        <source>永久删除</source>
        <translation>Delete permanently</translation>
    </message>
    <message>
        <location filename="../../library/ui/ResourceView.cpp" line="174"/>
        <source>查看</source>
        <translation>View</translation>
    </message>
    <message>
        <location filename="../../library/ui/ResourceView.cpp" line="182"/>
        <source>大图标</source>
        <translation>Large icons</translation>
    </message>
    <message>
        <location filename="../../library/ui/ResourceView.cpp" line="183"/>
        <source>中图标</source>
        <translation>Medium icons</translation>
    </message>
    <message>
        <location filename="../../library/ui/ResourceView.cpp" line="184"/>
        <source>小图标</source>
        <translation>Small icons</translation>
    </message>
    <message>
        <location filename="../../library/ui/ResourceView.cpp" line="186"/>
        <source>排列</source>
        <translation>Arrange</translation>
    </message>
    <message>
        <location filename="../../library/ui/ResourceView.cpp" line="188"/>
        <source>不排列</source>
        <translation>No sorting</translation>
    </message>
    <message>
        <location filename="../../library/ui/ResourceView.cpp" line="189"/>
        <source>文件大小（大-&gt;小）</source>
        <translation>File size (large-&gt;small)</translation>
    </message>
    <message>
        <location filename="../../library/ui/ResourceView.cpp" line="190"/>
        <source>文件大小（小-&gt;大）</source>
        <translation>File size (small-&gt;large)</translation>
    </message>
    <message>
        <location filename="../../library/ui/ResourceView.cpp" line="191"/>
        <source>文件名称（大-&gt;小）</source>
        <translation>File name (Z-&gt;A)</translation>
    </message>
    <message>
        <location filename="../../library/ui/ResourceView.cpp" line="192"/>
        <source>文件名称（小-&gt;大）</source>
        <translation>File name (A-&gt;Z)</translation>
    </message>
    <message>
        <location filename="../../library/ui/ResourceView.cpp" line="193"/>
        <source>添加日期（大-&gt;小）</source>
        <translation>Date added (new-&gt;old)</translation>
    </message>
    <message>
        <location filename="../../library/ui/ResourceView.cpp" line="194"/>
        <source>添加日期（小-&gt;大）</source>
        <translation>Date added (old-&gt;new)</translation>
    </message>
    <message>
        <location filename="../../library/ui/ResourceView.cpp" line="222"/>
        <source>名称</source>
        <translation>Name</translation>
    </message>
    <message>
        <location filename="../../library/ui/ResourceView.cpp" line="223"/>
        <source>修改名称</source>
        <translation>Change name</translation>
    </message>
    <message>
        <location filename="../../library/ui/ResourceView.cpp" line="224"/>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <location filename="../../library/ui/ResourceView.cpp" line="225"/>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <location filename="../../library/ui/ResourceView.cpp" line="249"/>
        <location filename="../../library/ui/ResourceView.cpp" line="401"/>
        <source>询问</source>
        <translation>Question</translation>
    </message>
    <message>
        <location filename="../../library/ui/ResourceView.cpp" line="249"/>
        <source>是否永久删除资源</source>
        <translation>Delete the resources permanently?</translation>
    </message>
    <message>
        <location filename="../../library/ui/ResourceView.cpp" line="277"/>
        <source>导出路径选择</source>
        <translation>Choose the export folder</translation>
    </message>
    <message>
        <location filename="../../library/ui/ResourceView.cpp" line="402"/>
        <source>存在重复添加，是否覆盖所有?</source>
        <translation>Some files are already in the library. Overwrite all?</translation>
    </message>
    <message>
        <source>文件</source>
        <translation>the file</translation>
    </message>
    <message>
        <source>文件所在目录</source>
        <translation>the file's folder</translation>
    </message>
    <message>
        <source>提示</source>
        <translation>Hint</translation>
    </message>
</context>
<context>
    <name>ResourceViewPanel</name>
    <message>
        <location filename="../../library/ui/ResourceViewPanel.cpp" line="30"/>
        <source>关键字</source>
        <translation>Keyword</translation>
    </message>
    <message>
        <location filename="../../library/ui/ResourceViewPanel.cpp" line="30"/>
        <source>首字母</source>
        <translation>Initials</translation>
    </message>
    <message>
        <location filename="../../library/ui/ResourceViewPanel.cpp" line="30"/>
        <source>标签</source>
        <translation>Label</translation>
    </message>
</context>
<context>
    <name>RenameDialog</name>
    <message>
        <source>名称</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>修改名称</source>
        <translation>Change name</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>ResourceDropImporter</name>
    <message>
        <source>是</source>
        <translation>Yes</translation>
    </message>
    <message>
        <source>否</source>
        <translation>No</translation>
    </message>
    <message>
        <source>导入失败</source>
        <translation>Import failed</translation>
    </message>
    <message>
        <source>%1个文件名无法识别，已跳过</source>
        <translation>%1 file names could not be read and were skipped</translation>
    </message>
    <message>
        <source>已添加 %1 个文件。
%2</source>
        <translation>%1 files were added.
%2</translation>
    </message>
</context>
<context>
    <name>LabelChips</name>
    <message>
        <source>添加标签</source>
        <translation>Add label</translation>
    </message>
</context>
</TS>
