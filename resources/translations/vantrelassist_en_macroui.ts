<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US" sourcelanguage="zh_CN">
<context>
    <name>VtMacroInfoWidget</name>
    <message>
        <source>控台未连接</source>
        <translation>The console is not connected</translation>
    </message>
    <message>
        <source>是</source>
        <translation>Yes</translation>
    </message>
    <message>
        <source>否</source>
        <translation>No</translation>
    </message>
    <message>
        <source>表格模式</source>
        <translation>Table mode</translation>
    </message>
    <message>
        <source>编程模式</source>
        <translation>Script mode</translation>
    </message>
    <message>
        <source>名称:</source>
        <translation>Name:</translation>
    </message>
    <message>
        <source>CLI(鼠标左右键触发)</source>
        <translation>CLI (left/right mouse button)</translation>
    </message>
    <message>
        <source>Timing(时序)</source>
        <translation>Timing</translation>
    </message>
    <message>
        <source>保存</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>添加命令行</source>
        <translation>Add command line</translation>
    </message>
    <message>
        <source>telnet命令行</source>
        <translation>Telnet command line</translation>
    </message>
    <message>
        <source>创建/同步当前宏</source>
        <translation>Create/sync current macro</translation>
    </message>
    <message>
        <source>执行已创建的宏</source>
        <translation>Run created macro</translation>
    </message>
    <message>
        <source>发送</source>
        <translation>Send</translation>
    </message>
    <message>
        <source>telnet发送</source>
        <translation>Send over telnet</translation>
    </message>
    <message>
        <source>telnet帮助</source>
        <translation>Telnet help</translation>
    </message>
    <message>
        <source>序号</source>
        <translation>No.</translation>
    </message>
    <message>
        <source>命令</source>
        <translation>Command</translation>
    </message>
    <message>
        <source>模式</source>
        <translation>Mode</translation>
    </message>
    <message>
        <source>备注</source>
        <translation>Remark</translation>
    </message>
    <message>
        <source>跳过</source>
        <translation>Skip</translation>
    </message>
    <message>
        <source>操作</source>
        <translation>Actions</translation>
    </message>
    <message>
        <source>在宏列表中创建宏后, 在此处编辑； 通过Tavimo在MA中生成宏时，不能使用[;]</source>
        <translation>Create a macro in the macro list, then edit it here; macros created on the MA console through Tavimo must not contain [;]</translation>
    </message>
    <message>
        <source>Go(手动跳转)</source>
        <translation>Go (manual)</translation>
    </message>
    <message>
        <source>Follow(跟随)</source>
        <translation>Follow</translation>
    </message>
    <message>
        <source>删除命令行</source>
        <translation>Delete command lines</translation>
    </message>
    <message>
        <source>复制命令行</source>
        <translation>Copy command lines</translation>
    </message>
    <message>
        <source>粘贴命令行</source>
        <translation>Paste command lines</translation>
    </message>
    <message>
        <source>粘贴宏</source>
        <translation>Paste macro lines</translation>
    </message>
    <message>
        <source>粘贴行数与复制行数不一致，不允许粘贴.</source>
        <translation>The number of selected lines differs from the number of copied lines; nothing was pasted.</translation>
    </message>
    <message>
        <source>提示</source>
        <translation>Hint</translation>
    </message>
</context>
<context>
    <name>VtMacroItemWidget</name>
    <message>
        <source>删除</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>宏 %1</source>
        <translation>Macro %1</translation>
    </message>
</context>
<context>
    <name>VtMacroListWidget</name>
    <message>
        <source>导出失败: %1</source>
        <translation>Export failed: %1</translation>
    </message>
    <message>
        <source>宏</source>
        <translation>Macros</translation>
    </message>
    <message>
        <source>(点击下方[+]添加按钮,创建宏)</source>
        <translation>(click [+] below to create a macro)</translation>
    </message>
    <message>
        <source>全选/全不选</source>
        <translation>Select all/none</translation>
    </message>
    <message>
        <source>发送</source>
        <translation>Send</translation>
    </message>
    <message>
        <source>telnet发送</source>
        <translation>Send over telnet</translation>
    </message>
    <message>
        <source>新建宏</source>
        <translation>New macro</translation>
    </message>
    <message>
        <source>删除宏</source>
        <translation>Delete macros</translation>
    </message>
    <message>
        <source>导入宏</source>
        <translation>Import macros</translation>
    </message>
    <message>
        <source>导出宏</source>
        <translation>Export macros</translation>
    </message>
    <message>
        <source>导入宏文件</source>
        <translation>Import macro files</translation>
    </message>
    <message>
        <source>宏文件(*.xml)</source>
        <translation>Macro files (*.xml)</translation>
    </message>
    <message>
        <source>导出宏文件</source>
        <translation>Export macro file</translation>
    </message>
    <message>
        <source>请勾选需要导出的宏</source>
        <translation>Tick the macros to export</translation>
    </message>
    <message>
        <source>提示</source>
        <translation>Notice</translation>
    </message>
    <message>
        <source>请先登录用户</source>
        <translation>Log in to the console first</translation>
    </message>
</context>
<context>
    <name>VtMacroManager</name>
    <message>
        <source>保存宏</source>
        <translation>Save macros</translation>
    </message>
    <message>
        <source>宏保存失败: %1</source>
        <translation>The macros could not be saved: %1</translation>
    </message>
</context>
<context>
    <name>VtMacroWidget</name>
    <message>
        <source>此功能需要登录后使用,请登录</source>
        <translation>This feature needs a login, please log in</translation>
    </message>
    <message>
        <source>登录</source>
        <translation>Log in</translation>
    </message>
    <message>
        <source>宏编辑</source>
        <translation>Macro editor</translation>
    </message>
    <message>
        <source>宏共享</source>
        <translation>Macro sharing</translation>
    </message>
    <message>
        <source>宏信息</source>
        <translation>Macro commands</translation>
    </message>
    <message>
        <source>宏下载</source>
        <translation>Download macro</translation>
    </message>
    <message>
        <source>询问</source>
        <translation>Question</translation>
    </message>
    <message>
        <source>下载完成，是否导入宏文件？</source>
        <translation>Download finished. Import the macro file?</translation>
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
    <name>VtMacrolineDelayEditDialog</name>
    <message>
        <source>模式编辑</source>
        <translation>Edit mode</translation>
    </message>
    <message>
        <source>Go(手动跳转)</source>
        <translation>Go (manual)</translation>
    </message>
    <message>
        <source>Follow(跟随)</source>
        <translation>Follow</translation>
    </message>
    <message>
        <source>Delay(延时)</source>
        <translation>Delay</translation>
    </message>
    <message>
        <source>秒</source>
        <translation> s</translation>
    </message>
    <message>
        <source>类型</source>
        <translation>Type</translation>
    </message>
    <message>
        <source>值</source>
        <translation>Value</translation>
    </message>
</context>
<context>
    <name>VtMacrolineDialogButtons</name>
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
    <name>VtMacrolineDisableEditDialog</name>
    <message>
        <source>跳过</source>
        <translation>Skip</translation>
    </message>
    <message>
        <source>是</source>
        <translation>Yes</translation>
    </message>
    <message>
        <source>否</source>
        <translation>No</translation>
    </message>
</context>
<context>
    <name>VtMacrolineFuncWidget</name>
    <message>
        <source>插入上方</source>
        <translation>Insert above</translation>
    </message>
    <message>
        <source>插入下方</source>
        <translation>Insert below</translation>
    </message>
    <message>
        <source>删除</source>
        <translation>Delete</translation>
    </message>
</context>
<context>
    <name>VtMacrolineInfoEditDialog</name>
    <message>
        <source>宏备注编辑</source>
        <translation>Edit remark</translation>
    </message>
    <message>
        <source>备注</source>
        <translation>Remark</translation>
    </message>
</context>
<context>
    <name>VtMacrolineTextEditDialog</name>
    <message>
        <source>宏指令编辑</source>
        <translation>Edit command</translation>
    </message>
</context>
</TS>
