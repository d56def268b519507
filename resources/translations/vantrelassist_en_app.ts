<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US" sourcelanguage="zh_CN">
<context>
    <name>DecodeToolClass</name>
    <message>
        <source>转码优化</source>
        <translation>Transcode</translation>
    </message>
    <message>
        <source>测试图</source>
        <translation>Test picture</translation>
    </message>
    <message>
        <source>网络测试</source>
        <translation>Grid Test</translation>
    </message>
    <message>
        <source>调试助手</source>
        <translation>Debug Assistant</translation>
    </message>
    <message>
        <source>LED屏计算</source>
        <translation>LED Screen calculate</translation>
    </message>
    <message>
        <source>开窗计算</source>
        <translation>Window Calculate</translation>
    </message>
    <message>
        <source>投影融合</source>
        <translation>Projector fusion</translation>
    </message>
    <message>
        <source>EDID指南</source>
        <translation>EDID guide</translation>
    </message>
    <message>
        <source>安全防护</source>
        <translation>Safety protection</translation>
    </message>
    <message>
        <source>认证工程师</source>
        <translation>Certified Engineer</translation>
    </message>
    <message>
        <source>功率电源线计算</source>
        <translation>Power line calculation</translation>
    </message>
    <message>
        <source>宏编辑</source>
        <translation>Marco Editing</translation>
    </message>
    <message>
        <source>媒资管理</source>
        <translation>Media management</translation>
    </message>
    <message>
        <source>素材上传</source>
        <translation>Material upload</translation>
    </message>
    <message>
        <source>技术支持</source>
        <translation>Sales Engineer</translation>
    </message>
    <message>
        <source>关于/登录</source>
        <translation>About/login</translation>
    </message>
    <message>
        <source>串口</source>
        <translation>Serial</translation>
    </message>
    <message>
        <source>EDID学习方法</source>
        <translation>Learning EDID</translation>
    </message>
    <message>
        <source>步骤一</source>
        <translation>Step one</translation>
    </message>
    <message>
        <source>步骤二</source>
        <translation>Step two</translation>
    </message>
    <message>
        <source>模拟EDID的安装与卸载</source>
        <translation>Simulate EDID installation and uninstall</translation>
    </message>
    <message>
        <source>步骤一：</source>
        <translation>Step one:</translation>
    </message>
    <message>
        <source>步骤二：</source>
        <translation>Step two:</translation>
    </message>
    <message>
        <source>步骤三：</source>
        <translation>Step three:</translation>
    </message>
    <message>
        <source>&lt;p&gt;EDID（扩展显示识别数据）记录了显示设备支持的分辨率、时序和像素映射等信息。&lt;/p&gt;&lt;p&gt;DVI光纤延长器的发送端（TX）需要手动学习显示器或处理器输入端的EDID，之后信号源才能按正确的分辨率输出。&lt;/p&gt;</source>
        <translation>&lt;p&gt;EDID (extended display identification data) records the resolutions, timing and pixel mapping a display supports.&lt;/p&gt;&lt;p&gt;The sending end (TX) of a DVI fibre extender has to learn the EDID of the display or of the processor input by hand before the source can send the right resolution.&lt;/p&gt;</translation>
    </message>
    <message>
        <source>&lt;p&gt;将光端机的TX端连接到显示器或视频处理器的DVI输入口（该输入口的EDID可设置为1920×1080），然后接通电源。&lt;/p&gt;</source>
        <translation>&lt;p&gt;Connect the TX end of the fibre transceiver to the DVI input of the display or video processor (an input whose EDID can be set to 1920×1080), then switch the power on.&lt;/p&gt;</translation>
    </message>
    <message>
        <source>&lt;p&gt;用合适的顶针按住TX端小孔内的按键约3秒，指示灯亮2秒后熄灭，表示EDID学习完成。&lt;/p&gt;</source>
        <translation>&lt;p&gt;Press the button in the small hole of the TX end with a suitable ejector needle for about 3 seconds; when the light shines for 2 seconds and goes out, the EDID has been learned.&lt;/p&gt;</translation>
    </message>
    <message>
        <source>认证工程师专栏</source>
        <translation>Certified Engineer Column</translation>
    </message>
</context>
<context>
    <name>DecodeTool</name>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>Yes</translation>
    </message>
    <message>
        <source>Vantrel助手 </source>
        <translation>VantrelAssist </translation>
    </message>
    <message>
        <source>专属</source>
        <translation>Private</translation>
    </message>
    <message>
        <source> (未登录)</source>
        <translation> (Not registered)</translation>
    </message>
    <message>
        <source>提示</source>
        <translation>Hint</translation>
    </message>
    <message>
        <source>是否关闭程序</source>
        <translation>Close application?</translation>
    </message>
    <message>
        <source>输出目录</source>
        <translation>the output folder</translation>
    </message>
</context>
<context>
    <name>DecodeShowEDIDImage</name>
    <message>
        <source>EDID设置指南</source>
        <translation>EDID Setting guide</translation>
    </message>
    <message>
        <source>关闭</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>管理EDID</source>
        <translation>MEDID management</translation>
    </message>
</context>
<context>
    <name>SystemSettingsWidget</name>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>禁止拷贝文件到U盘</source>
        <translation>Do not copy files to USB drives</translation>
    </message>
    <message>
        <source>文件夹EXE病毒查杀修复工具</source>
        <translation>Folder EXE virus cleaner and repair tool</translation>
    </message>
    <message>
        <source>提示</source>
        <translation>Hint</translation>
    </message>
    <message>
        <source>重新插入U盘后生效</source>
        <translation>Takes effect after the USB drive is plugged in again</translation>
    </message>
    <message>
        <source>设置失败，请以管理员身份运行本软件</source>
        <translation>The setting could not be changed. Please run the program as administrator</translation>
    </message>
</context>
<context>
    <name>VtIpPartLineEdit</name>
    <message>
        <source>FF</source>
        <translation>FF</translation>
    </message>
</context>
<context>
    <name>VtIpAddrEdit</name>
    <message>
        <source>:</source>
        <translation>:</translation>
    </message>
</context>
<context>
    <name>DecodeAbout</name>
    <message>
        <source>联系我们</source>
        <translation>Contact us</translation>
    </message>
    <message>
        <source>公司网址</source>
        <translation>Website</translation>
    </message>
    <message>
        <source>服务热线</source>
        <translation>Hotline</translation>
    </message>
    <message>
        <source>客服邮箱</source>
        <translation>Service e-mail</translation>
    </message>
    <message>
        <source>&lt;p align="center"&gt;更多福利和优惠活动&lt;/p&gt;&lt;p align="center"&gt;请关注Vantrel官方公众号&lt;/p&gt;</source>
        <translation>&lt;p align="center"&gt;More benefits and offers&lt;/p&gt;&lt;p align="center"&gt;Follow the official Vantrel account&lt;/p&gt;</translation>
    </message>
    <message>
        <source>&lt;p align="center"&gt;登录可享有&lt;/p&gt;&lt;p&gt;1、标题栏显示专属名称; &lt;/p&gt;&lt;p&gt;2、测试图去掉Vantrel水印;&lt;/p&gt;&lt;p&gt;3、测试图默认显示贵公司名称;&lt;/p&gt;</source>
        <translation>&lt;p align="center"&gt;After logging in you get&lt;/p&gt;&lt;p&gt;1. Your own name in the title bar; &lt;/p&gt;&lt;p&gt;2. Test pictures without the Vantrel watermark;&lt;/p&gt;&lt;p&gt;3. Your company name on test pictures by default;&lt;/p&gt;</translation>
    </message>
    <message>
        <source>&lt;p align="center"&gt;登录可享有&lt;/p&gt;&lt;p&gt;1、标题栏显示专属名称 ; &lt;/p&gt;&lt;p&gt;2、测试图去掉Vantrel水印;&lt;/p&gt;&lt;p&gt;3、测试图默认显示贵公司名称;&lt;/p&gt;</source>
        <translation>&lt;p align="center"&gt;After logging in you get&lt;/p&gt;&lt;p&gt;1. Your own name in the title bar ; &lt;/p&gt;&lt;p&gt;2. Test pictures without the Vantrel watermark;&lt;/p&gt;&lt;p&gt;3. Your company name on test pictures by default;&lt;/p&gt;</translation>
    </message>
    <message>
        <source>个人中心</source>
        <translation>Personal centre</translation>
    </message>
    <message>
        <source>登出</source>
        <translation>Log out</translation>
    </message>
    <message>
        <source>登录</source>
        <translation>Log in</translation>
    </message>
    <message>
        <source>致谢！</source>
        <translation>Thanks!</translation>
    </message>
    <message>
        <source>感谢李明远和周若琳两位朋友对本软件的帮助与支持。</source>
        <translation>Thanks to Li Mingyuan and Zhou Ruolin for their help and support with this program.</translation>
    </message>
    <message>
        <source>语言</source>
        <translation>Language</translation>
    </message>
    <message>
        <source>下载中心</source>
        <translation>Download centre</translation>
    </message>
    <message>
        <source>学习教程</source>
        <translation>Tutorials</translation>
    </message>
    <message>
        <source>&lt;a href="vantrelassist.pdf"&gt;Vantrel助手说明书(PDF)&lt;/a&gt;</source>
        <translation>&lt;a href="vantrelassist.pdf"&gt;VantrelAssist manual (PDF)&lt;/a&gt;</translation>
    </message>
    <message>
        <source>&lt;a href="https://video.example.com/vantrel/transcode"&gt;转码教程&lt;/a&gt;</source>
        <translation>&lt;a href="https://video.example.com/vantrel/transcode"&gt;Transcoding tutorial&lt;/a&gt;</translation>
    </message>
    <message>
        <source>&lt;a href="https://video.example.com/vantrel/ledcalc"&gt;LED屏计算教程&lt;/a&gt;</source>
        <translation>&lt;a href="https://video.example.com/vantrel/ledcalc"&gt;LED screen calculation tutorial&lt;/a&gt;</translation>
    </message>
    <message>
        <source>&lt;a href="https://video.example.com/vantrel/testchart"&gt;测试图教程&lt;/a&gt;</source>
        <translation>&lt;a href="https://video.example.com/vantrel/testchart"&gt;Test picture tutorial&lt;/a&gt;</translation>
    </message>
    <message>
        <source>&lt;a href="https://video.example.com/vantrel/macro"&gt;宏编辑教程&lt;/a&gt;</source>
        <translation>&lt;a href="https://video.example.com/vantrel/macro"&gt;Macro editing tutorial&lt;/a&gt;</translation>
    </message>
    <message>
        <source>%1:%2</source>
        <translation>%1:%2</translation>
    </message>
    <message>
        <source>欢迎用户</source>
        <translation>Welcome</translation>
    </message>
    <message>
        <source>提示</source>
        <translation>Hint</translation>
    </message>
    <message>
        <source>请重启软件以切换语言</source>
        <translation>Please restart the program to switch the language</translation>
    </message>
    <message>
        <source>&lt;p align="center"&gt;&lt;a href="https://www.example.com/products/player"&gt;VantrelPlayer&lt;/a&gt;&lt;/p&gt;&lt;p align="center"&gt;&lt;a href="https://www.example.com/products/player"&gt;下载&lt;/a&gt;&lt;/p&gt;</source>
        <translation>&lt;p align="center"&gt;&lt;a href="https://www.example.com/products/player"&gt;VantrelPlayer&lt;/a&gt;&lt;/p&gt;&lt;p align="center"&gt;&lt;a href="https://www.example.com/products/player"&gt;Download&lt;/a&gt;&lt;/p&gt;</translation>
    </message>
    <message>
        <source>&lt;p align="center"&gt;&lt;a href="https://www.example.com/products/mapper"&gt;VantrelMapper&lt;/a&gt;&lt;/p&gt;&lt;p align="center"&gt;&lt;a href="https://www.example.com/products/mapper"&gt;下载&lt;/a&gt;&lt;/p&gt;</source>
        <translation>&lt;p align="center"&gt;&lt;a href="https://www.example.com/products/mapper"&gt;VantrelMapper&lt;/a&gt;&lt;/p&gt;&lt;p align="center"&gt;&lt;a href="https://www.example.com/products/mapper"&gt;Download&lt;/a&gt;&lt;/p&gt;</translation>
    </message>
    <message>
        <source>&lt;p align="center"&gt;&lt;a href="https://www.example.com/products/show"&gt;VantrelShow&lt;/a&gt;&lt;/p&gt;&lt;p align="center"&gt;&lt;a href="https://www.example.com/products/show"&gt;下载&lt;/a&gt;&lt;/p&gt;</source>
        <translation>&lt;p align="center"&gt;&lt;a href="https://www.example.com/products/show"&gt;VantrelShow&lt;/a&gt;&lt;/p&gt;&lt;p align="center"&gt;&lt;a href="https://www.example.com/products/show"&gt;Download&lt;/a&gt;&lt;/p&gt;</translation>
    </message>
    <message>
        <source>&lt;p align="center"&gt;&lt;a href="https://www.example.com/products/link"&gt;VantrelLink&lt;/a&gt;&lt;/p&gt;&lt;p align="center"&gt;&lt;a href="https://www.example.com/products/link"&gt;下载&lt;/a&gt;&lt;/p&gt;</source>
        <translation>&lt;p align="center"&gt;&lt;a href="https://www.example.com/products/link"&gt;VantrelLink&lt;/a&gt;&lt;/p&gt;&lt;p align="center"&gt;&lt;a href="https://www.example.com/products/link"&gt;Download&lt;/a&gt;&lt;/p&gt;</translation>
    </message>
    <message>
        <source>&lt;p align="center"&gt;&lt;a href="https://www.example.com/products/cast"&gt;VantrelCast&lt;/a&gt;&lt;/p&gt;&lt;p align="center"&gt;&lt;a href="https://www.example.com/products/cast"&gt;下载&lt;/a&gt;&lt;/p&gt;</source>
        <translation>&lt;p align="center"&gt;&lt;a href="https://www.example.com/products/cast"&gt;VantrelCast&lt;/a&gt;&lt;/p&gt;&lt;p align="center"&gt;&lt;a href="https://www.example.com/products/cast"&gt;Download&lt;/a&gt;&lt;/p&gt;</translation>
    </message>
    <message>
        <source>说明书</source>
        <translation>the manual</translation>
    </message>
</context>
<context>
    <name>SavedFile</name>
    <message>
        <source>磁盘空间不足，文件没有写完</source>
        <translation>the disk is full; the file was not written completely</translation>
    </message>
</context>
<context>
    <name>VtExternalOpen</name>
    <message>
        <source>无法打开%1：%2</source>
        <translation>Cannot open %1: %2</translation>
    </message>
    <message>
        <source>提示</source>
        <translation>Hint</translation>
    </message>
</context>
</TS>
