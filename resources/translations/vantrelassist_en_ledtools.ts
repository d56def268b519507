<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
<context>
    <name>DeviceSetting</name>
    <message>
        <source>设备配置</source>
        <translation>Configuration</translation>
    </message>
    <message>
        <source>背架(CM)：</source>
        <translation>Back rack(CM):</translation>
    </message>
    <message>
        <source>发送卡：</source>
        <translation>Sending card:</translation>
    </message>
    <message>
        <source>大(230w)</source>
        <translation>Large (230 w)</translation>
    </message>
    <message>
        <source>小(130w)</source>
        <translation>Small (130 w)</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>退出</source>
        <translation>Exit</translation>
    </message>
</context>
<context>
    <name>DecodeLEDImport</name>
    <message>
        <source>录入</source>
        <translation>Entering</translation>
    </message>
    <message>
        <source>厂家名称：</source>
        <translation>Manufacturer name:</translation>
    </message>
    <message>
        <source>产品名称：</source>
        <translation>Product name:</translation>
    </message>
    <message>
        <source>像素点间距(mm)：</source>
        <translation>Pixel Pitch(mm):</translation>
    </message>
    <message>
        <source>像素密度(点/平方米)：</source>
        <translation>Pixel density(point/m2):</translation>
    </message>
    <message>
        <source>LED灯管：</source>
        <translation>LED:</translation>
    </message>
    <message>
        <source>面板分辨率：</source>
        <translation>Panel resolution:</translation>
    </message>
    <message>
        <source>可视角度：</source>
        <translation>Viewing Angle:</translation>
    </message>
    <message>
        <source>整屏亮度(nits)：</source>
        <translation>Screen brightness(nits):</translation>
    </message>
    <message>
        <source>扫描方式：</source>
        <translation>Scan type:</translation>
    </message>
    <message>
        <source>灰度等级：</source>
        <translation>Gray level:</translation>
    </message>
    <message>
        <source>刷新频率(Hz)：</source>
        <translation>Refresh rate:</translation>
    </message>
    <message>
        <source>模组尺寸(mm)：</source>
        <translation>Module size(mm):</translation>
    </message>
    <message>
        <source>箱体尺寸(mm)：</source>
        <translation>Cabinet size(mm):</translation>
    </message>
    <message>
        <source>箱体类型:</source>
        <translation>Cabinet Type:</translation>
    </message>
    <message>
        <source>箱体重量(Kg):</source>
        <translation>Weight(Kg):</translation>
    </message>
    <message>
        <source>工作电压(V):</source>
        <translation>Working voltage(V):</translation>
    </message>
    <message>
        <source>例:(110/220)</source>
        <translation>Eg:(110/220)</translation>
    </message>
    <message>
        <source>平均功耗(W/平方)：</source>
        <translation>Average power consumption(W/Square):</translation>
    </message>
    <message>
        <source>最大功耗(W/平方)：</source>
        <translation>Max power consumption(W/Square):</translation>
    </message>
    <message>
        <source>关闭</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>提示</source>
        <translation>Hint</translation>
    </message>
    <message>
        <source>录入成功</source>
        <translation>Entering Success</translation>
    </message>
</context>
<context>
    <name>DecodeShowSendCardPlan</name>
    <message>
        <source>卡</source>
        <translation>Card</translation>
    </message>
    <message>
        <source>共%1张卡（%2列×%3行），每张最大%4X%5</source>
        <translation>%1 cards (%2 columns × %3 rows), each at most %4X%5</translation>
    </message>
    <message>
        <source>箱体像素为%1X%2，无法排布发送卡</source>
        <translation>The cabinet is %1X%2 pixels: no sending card plan can be made</translation>
    </message>
    <message>
        <source>屏幕没有箱体（%1X%2），无法排布发送卡</source>
        <translation>The screen has no cabinets (%1X%2): no sending card plan can be made</translation>
    </message>
    <message>
        <source>箱体宽%1像素，超过发送卡最大宽度%2像素</source>
        <translation>The cabinet is %1 pixels wide, more than the largest card width of %2 pixels</translation>
    </message>
    <message>
        <source>箱体高%1像素，超过发送卡最大高度%2像素</source>
        <translation>The cabinet is %1 pixels high, more than the largest card height of %2 pixels</translation>
    </message>
    <message>
        <source>发送卡容量%1点带不动一列%2个箱体（每个%3X%4像素）</source>
        <translation>A card of %1 pixels cannot drive one column of %2 cabinets of %3X%4 pixels</translation>
    </message>
</context>
<context>
    <name>drawTestChart</name>
    <message>
        <source>Vantrel</source>
        <translation>Vantrel</translation>
    </message>
    <message>
        <source>分辨率:%1 %2 箱体个数：%3个</source>
        <translation>Resolution:%1 %2 Number of boxes:%3</translation>
    </message>
    <message>
        <source>分辨率:%1 %2</source>
        <translation>Resolution:%1 %2</translation>
    </message>
    <message>
        <source>箱体个数：%1个</source>
        <translation>Number of boxes:%1</translation>
    </message>
    <message>
        <source>测试图%1×%2超出上限：最多%3像素</source>
        <translation>the test chart of %1×%2 is over the limit: at most %3 pixels</translation>
    </message>
    <message>
        <source>测试图%1×%2超出上限：宽度最多%3像素</source>
        <translation>the test chart of %1×%2 is over the limit: at most %3 pixels wide</translation>
    </message>
    <message>
        <source>测试图%1×%2无法绘制：内存不足</source>
        <translation>the test chart of %1×%2 cannot be drawn: not enough memory</translation>
    </message>
</context>
<context>
    <name>PriviewWidget</name>
    <message>
        <source>保存！</source>
        <translation>Save!</translation>
    </message>
    <message>
        <source>保存成功！</source>
        <translation>Sucess!</translation>
    </message>
    <message>
        <source>提示</source>
        <translation>Hint</translation>
    </message>
    <message>
        <source>保存失败：%1</source>
        <translation>Saving failed: %1</translation>
    </message>
    <message>
        <source>还没有测试图</source>
        <translation>there is no test chart yet</translation>
    </message>
    <message>
        <source>不支持的文件格式</source>
        <translation>the file type is not supported</translation>
    </message>
</context>
<context>
    <name>PowerCordCalculationWidget</name>
    <message>
        <source>功率</source>
        <translation>Power</translation>
    </message>
    <message>
        <source>千瓦</source>
        <translation>kw</translation>
    </message>
    <message>
        <source>电流</source>
        <translation>Current</translation>
    </message>
    <message>
        <source>安培</source>
        <translation>Ampere</translation>
    </message>
    <message>
        <source>电流密度</source>
        <translation>Current density</translation>
    </message>
    <message>
        <source>导线截面积</source>
        <translation>Conductor cross-sectional area</translation>
    </message>
    <message>
        <source>平方</source>
        <translation>square</translation>
    </message>
    <message>
        <source>两相制</source>
        <translation>Two phase system</translation>
    </message>
    <message>
        <source>三相制</source>
        <translation>Three phase system</translation>
    </message>
    <message>
        <source>计算</source>
        <translation>Calculate</translation>
    </message>
    <message>
        <source>提示</source>
        <translation>Hint</translation>
    </message>
    <message>
        <source>功率必须是不小于0的数字。</source>
        <translation>The power must be a number not below 0.</translation>
    </message>
</context>
<context>
    <name>ScreenBlendCalc</name>
    <message>
        <source>投影融合计算(只针对1xN水平融合)</source>
        <translation>Projection fusion calculation (only for 1xN level fusion)</translation>
    </message>
    <message>
        <source>宽    高</source>
        <translation>width    height</translation>
    </message>
    <message>
        <source>屏幕尺寸（米）：</source>
        <translation>Screen size (m):</translation>
    </message>
    <message>
        <source>每台投影机分辨率：</source>
        <translation>Resolution of each projector:</translation>
    </message>
    <message>
        <source>影片总分辨率：</source>
        <translation>Total resolution of movie:</translation>
    </message>
    <message>
        <source>每台投影投射范围（米）：</source>
        <translation>Projection range (m)</translation>
    </message>
    <message>
        <source>需要投影机（台）：</source>
        <translation>Projector number:</translation>
    </message>
    <message>
        <source>融合带宽度（米）：</source>
        <translation>Band width of fusion (m) :</translation>
    </message>
    <message>
        <source>融合带比例：</source>
        <translation>Fusion band ratio:</translation>
    </message>
</context>
<context>
    <name>ScreenResCalc</name>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;&lt;span style=" font-weight:600;"&gt;功能说明&lt;/span&gt;：&lt;/p&gt;&lt;p&gt;由于服务器输出总分辨率与LED大屏幕总分辨率不一致，使用本功能，可以根据LED大屏幕上开窗口的尺寸/分辨率，计算服务器软件内部设置的窗口分辨率，实现正确的画面输出。&lt;/p&gt;&lt;p&gt;&lt;span style=" font-weight:600;"&gt;计算公式&lt;/span&gt;：&lt;/p&gt;&lt;p&gt;服务器开窗分辨率 = 服务器输出总分辨率 * 窗口尺寸 / 大屏尺寸&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;&lt;span style=" font-weight:600;"&gt;Function description&lt;/span&gt;:&lt;/p&gt;&lt;p&gt;Because the server output resolution is different from LED resolution. According to the LED Screen size/resolution. The internal window resolution of the software settings to make the correct screen output.&lt;/p&gt;&lt;p&gt;&lt;span style=" font-weight:600;"&gt;Formula&lt;/span&gt;:&lt;/p&gt;&lt;p&gt;Window resolution = Output total resolution * window size / Screen size&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>窗口分辨率计算</source>
        <translation>Window resolution calculate</translation>
    </message>
    <message>
        <source>服务器输出路数</source>
        <translation>Output Channel</translation>
    </message>
    <message>
        <source>(标准1920*1080)</source>
        <translation>(Standard 1920*1080)</translation>
    </message>
    <message>
        <source>按屏幕尺寸点对点</source>
        <translation>screen size (point to point)</translation>
    </message>
    <message>
        <source>服务器输出分辨率：</source>
        <translation>Output resolution:</translation>
    </message>
    <message>
        <source>宽</source>
        <translation>Width</translation>
    </message>
    <message>
        <source>高</source>
        <translation>Height</translation>
    </message>
    <message>
        <source>像素</source>
        <translation>Pixel</translation>
    </message>
    <message>
        <source>开窗计算方式：</source>
        <translation>Window calculation method</translation>
    </message>
    <message>
        <source>按实际尺寸</source>
        <translation>Real size</translation>
    </message>
    <message>
        <source>按实际像素</source>
        <translation>Real pixel</translation>
    </message>
    <message>
        <source>大屏尺寸：</source>
        <translation>Screen size:</translation>
    </message>
    <message>
        <source>开窗尺寸：</source>
        <translation>Window size:</translation>
    </message>
    <message>
        <source>大屏像素：</source>
        <translation>Screen pixel:</translation>
    </message>
    <message>
        <source>开窗像素：</source>
        <translation>Window pixel:</translation>
    </message>
    <message>
        <source>米</source>
        <translation>m</translation>
    </message>
    <message>
        <source>服务器开窗分辨率：</source>
        <translation>Server window resolution:</translation>
    </message>
</context>
<context>
    <name>ScreenCalculationWidget</name>
    <message>
        <source>保存屏幕</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>删除屏幕</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>屏幕类型：</source>
        <translation>Screen type:</translation>
    </message>
    <message>
        <source>设备配置</source>
        <translation>Configuration</translation>
    </message>
    <message>
        <source>自定义</source>
        <translation>Customize</translation>
    </message>
    <message>
        <source>像素点间距(毫米)：</source>
        <translation>Pixel pitch(mm):</translation>
    </message>
    <message>
        <source>箱体类型：</source>
        <translation>Cabinet type:</translation>
    </message>
    <message>
        <source>X</source>
        <translation>X</translation>
    </message>
    <message>
        <source>屏幕尺寸(米)：</source>
        <translation>Screen size(m):</translation>
    </message>
    <message>
        <source>宽</source>
        <translation>W</translation>
    </message>
    <message>
        <source>高</source>
        <translation>H</translation>
    </message>
    <message>
        <source>共</source>
        <translation>Total</translation>
    </message>
    <message>
        <source>平方米</source>
        <translation>m²</translation>
    </message>
    <message>
        <source>发送卡：</source>
        <translation>Sending card:</translation>
    </message>
    <message>
        <source>点</source>
        <translation>pixels</translation>
    </message>
    <message>
        <source>箱体类型(厘米)：</source>
        <translation>Cabinet type(cm):</translation>
    </message>
    <message>
        <source>选择发送卡：</source>
        <translation>Select sending card:</translation>
    </message>
    <message>
        <source>230万点</source>
        <translation>2.3 million pixels</translation>
    </message>
    <message>
        <source>130万点</source>
        <translation>1.3 million pixels</translation>
    </message>
    <message>
        <source>最大宽度(像素)</source>
        <translation>Max width(pixels)</translation>
    </message>
    <message>
        <source>对应高度(像素)</source>
        <translation>Height(pixels)</translation>
    </message>
    <message>
        <source>最大高度(像素)</source>
        <translation>Max height(pixels)</translation>
    </message>
    <message>
        <source>对应宽度(像素)</source>
        <translation>Width(pixels)</translation>
    </message>
    <message>
        <source>计算</source>
        <translation>Calculate</translation>
    </message>
    <message>
        <source>相关设备</source>
        <translation>Related equipment</translation>
    </message>
    <message>
        <source>箱体个数：</source>
        <translation>Cabinets:</translation>
    </message>
    <message>
        <source>块</source>
        <translation>cabinets</translation>
    </message>
    <message>
        <source>分辨率：</source>
        <translation>Resolution:</translation>
    </message>
    <message>
        <source>主电源：</source>
        <translation>Main power:</translation>
    </message>
    <message>
        <source>条</source>
        <translation>cords</translation>
    </message>
    <message>
        <source>一根长电源带</source>
        <translation>One long power cord for </translation>
    </message>
    <message>
        <source>块屏</source>
        <translation> cabinets</translation>
    </message>
    <message>
        <source>最大功率：</source>
        <translation>Maximum power:</translation>
    </message>
    <message>
        <source>千瓦</source>
        <translation>kW</translation>
    </message>
    <message>
        <source>（千瓦/平方米）</source>
        <translation>(kW/m²)</translation>
    </message>
    <message>
        <source>发送卡(按点对点计算)：</source>
        <translation>Sending cards (point to point):</translation>
    </message>
    <message>
        <source>个</source>
        <translation>pcs</translation>
    </message>
    <message>
        <source>连接片：</source>
        <translation>Connecting plates:</translation>
    </message>
    <message>
        <source>片</source>
        <translation>pcs</translation>
    </message>
    <message>
        <source>短螺丝：</source>
        <translation>Short screws:</translation>
    </message>
    <message>
        <source>颗</source>
        <translation>pcs</translation>
    </message>
    <message>
        <source>长螺丝：</source>
        <translation>Long screws:</translation>
    </message>
    <message>
        <source>对</source>
        <translation>pairs</translation>
    </message>
    <message>
        <source>75CM背架：</source>
        <translation>75CM back rack:</translation>
    </message>
    <message>
        <source>主网线：</source>
        <translation>Main network cables:</translation>
    </message>
    <message>
        <source>最小值</source>
        <translation>at least</translation>
    </message>
    <message>
        <source>条（不含回路）</source>
        <translation>cables (without loop)</translation>
    </message>
    <message>
        <source>屏幕参数</source>
        <translation>Screen parameters</translation>
    </message>
    <message>
        <source>请选择厂家</source>
        <translation>Select manufacturer</translation>
    </message>
    <message>
        <source>请选择</source>
        <translation>Please select</translation>
    </message>
    <message>
        <source>请选择产品</source>
        <translation>Select product</translation>
    </message>
    <message>
        <source>内部录入</source>
        <translation>Internal entry</translation>
    </message>
    <message>
        <source>像素点间距(mm)：</source>
        <translation>Pixel Pitch(mm):</translation>
    </message>
    <message>
        <source>像素密度(点/平方米)：</source>
        <translation>Pixel density(point/m2):</translation>
    </message>
    <message>
        <source>LED灯管：</source>
        <translation>LED:</translation>
    </message>
    <message>
        <source>面板分辨率：</source>
        <translation>Panel resolution:</translation>
    </message>
    <message>
        <source>可视角度：</source>
        <translation>Viewing Angle:</translation>
    </message>
    <message>
        <source>整屏亮度(nits)：</source>
        <translation>Screen brightness(nits):</translation>
    </message>
    <message>
        <source>扫描方式：</source>
        <translation>Scan type:</translation>
    </message>
    <message>
        <source>灰度等级：</source>
        <translation>Gray level:</translation>
    </message>
    <message>
        <source>刷新频率(Hz)：</source>
        <translation>Refresh rate:</translation>
    </message>
    <message>
        <source>模组尺寸(mm)：</source>
        <translation>Module size(mm):</translation>
    </message>
    <message>
        <source>箱体尺寸(mm)：</source>
        <translation>Cabinet size(mm):</translation>
    </message>
    <message>
        <source>箱体重量(Kg)</source>
        <translation>Cabinet weight(Kg)</translation>
    </message>
    <message>
        <source>工作电压：</source>
        <translation>Working voltage:</translation>
    </message>
    <message>
        <source>平均功耗(W/平方)：</source>
        <translation>Average power(W/m2):</translation>
    </message>
    <message>
        <source>最大功耗(W/平方)：</source>
        <translation>Max power(W/m2):</translation>
    </message>
    <message>
        <source>压铸铝</source>
        <translation>Aluminum</translation>
    </message>
    <message>
        <source>*本计算公式数据仅供参考,如有误差本公司不承担任何责任</source>
        <translation>The data of this calculation formula is for reference only, and company will not bear any responsibility for any error</translation>
    </message>
    <message>
        <source>提示</source>
        <translation>Hint</translation>
    </message>
    <message>
        <source>输入尺寸不规范，计算会有错误。</source>
        <translation>Input size is not standard that will cause calculation error.</translation>
    </message>
    <message>
        <source>箱体类型</source>
        <translation>Box type</translation>
    </message>
    <message>
        <source>发送卡点数:</source>
        <translation>Points of sending card:</translation>
    </message>
    <message>
        <source>屏</source>
        <translation>Screen</translation>
    </message>
</context>
<context>
    <name>ScreenWidget</name>
    <message>
        <source>屏幕计算</source>
        <translation>Screen calculation</translation>
    </message>
    <message>
        <source>窗口分辨率计算</source>
        <translation>Window resolution calculate</translation>
    </message>
    <message>
        <source>投影拼接融合计算</source>
        <translation>Projection stitching fusion calculation</translation>
    </message>
</context>
<context>
    <name>FieldCalculationWidget</name>
    <message>
        <source>1.已知半径R和角度n，求弧长L.</source>
        <translation>1. Find the arc length L with known radius R and angle n.</translation>
    </message>
    <message>
        <source>2.已知半径R和弧长L，求角度n.</source>
        <translation>2. Find the angle n with known radius R and arc length L.</translation>
    </message>
    <message>
        <source>3.已知半径L和角度n，求弧长R.</source>
        <translation>3. Find the arc length C with known radius L and angle n.</translation>
    </message>
    <message>
        <source>4.已知半径R和角度n，求弦长C.</source>
        <translation>4. Find the arc length C with known radius R and angle n.</translation>
    </message>
    <message>
        <source>5.已知半径R和弦长C，求角度n.</source>
        <translation>5. Find the angle n with known radius R and arc length C.</translation>
    </message>
    <message>
        <source>6.已知弦长C和角度n，求半径R.</source>
        <translation>6. Find the radius R with known angle n and arc length C.</translation>
    </message>
    <message>
        <source>7.已知弦长C和弧高H，求半径R.</source>
        <translation>7. Find the radius R with known arc length C and Arc height H.</translation>
    </message>
    <message>
        <source>8.已知半径R和弦长C，求弧高H.</source>
        <translation>8. Find the Arc height H with known arc length C and radius R.</translation>
    </message>
    <message>
        <source>9.已知半径R和弧高H，求弦长C.</source>
        <translation>9. Find the arc length C with known arc height H and radius R.</translation>
    </message>
    <message>
        <source>10.已知高度AD和顶角A,求底边BC.</source>
        <translation>10. Given the height AD and top angle a, find the bottom edge BC</translation>
    </message>
    <message>
        <source>项目：</source>
        <translation>Project:</translation>
    </message>
    <message>
        <source>已知半径R和角度n，求弧长L.</source>
        <translation>Find the arc length L with known radius R and angle n.</translation>
    </message>
    <message>
        <source>公式：</source>
        <translation>Formula:</translation>
    </message>
    <message>
        <source>计算面板</source>
        <translation>Calculation panel</translation>
    </message>
    <message>
        <source>结果</source>
        <translation>Result</translation>
    </message>
    <message>
        <source>请输入</source>
        <translation>Enter</translation>
    </message>
    <message>
        <source>示意图：</source>
        <translation>Schematic:</translation>
    </message>
</context>
<context>
    <name>DecodeTestChart</name>
    <message>
        <source>模式选择</source>
        <translation>Mode</translation>
    </message>
    <message>
        <source>色条</source>
        <translation>Color Bar</translation>
    </message>
    <message>
        <source>渐变</source>
        <translation>Fade</translation>
    </message>
    <message>
        <source>棋盘格</source>
        <translation>Checkerboard</translation>
    </message>
    <message>
        <source>奇</source>
        <translation>Odd</translation>
    </message>
    <message>
        <source>偶</source>
        <translation>Even</translation>
    </message>
    <message>
        <source>添加</source>
        <translation>Add</translation>
    </message>
    <message>
        <source>分辨率</source>
        <translation>Resolution</translation>
    </message>
    <message>
        <source>宽</source>
        <translation>Width</translation>
    </message>
    <message>
        <source>高</source>
        <translation>Height</translation>
    </message>
    <message>
        <source>像素</source>
        <translation>Pixels</translation>
    </message>
    <message>
        <source>行列</source>
        <translation>Size</translation>
    </message>
    <message>
        <source>行</source>
        <translation>Row</translation>
    </message>
    <message>
        <source>列</source>
        <translation>Column</translation>
    </message>
    <message>
        <source>序号</source>
        <translation>Number</translation>
    </message>
    <message>
        <source>模式</source>
        <translation>Mode</translation>
    </message>
    <message>
        <source>大小</source>
        <translation>Size</translation>
    </message>
    <message>
        <source>外边框</source>
        <translation>Outside border</translation>
    </message>
    <message>
        <source>线宽</source>
        <translation>Line width</translation>
    </message>
    <message>
        <source>圆</source>
        <translation>Circle</translation>
    </message>
    <message>
        <source>半径</source>
        <translation>Radius</translation>
    </message>
    <message>
        <source>对角线</source>
        <translation>Diagonal</translation>
    </message>
    <message>
        <source>LOGO模式</source>
        <translation>LOGO</translation>
    </message>
    <message>
        <source>上传Logo(建议使用透明背景)</source>
        <translation>Upload Logo(recommend transparent background)</translation>
    </message>
    <message>
        <source>缩放</source>
        <translation>Zoom</translation>
    </message>
    <message>
        <source>透明度</source>
        <translation>Opacity</translation>
    </message>
    <message>
        <source>横向</source>
        <translation>Horizontal</translation>
    </message>
    <message>
        <source>纵向</source>
        <translation>Vertical</translation>
    </message>
    <message>
        <source>编号</source>
        <translation>Number</translation>
    </message>
    <message>
        <source>自定义文字</source>
        <translation>Custom text</translation>
    </message>
    <message>
        <source>箱体个数</source>
        <translation>LED boxes</translation>
    </message>
    <message>
        <source>生成测试图</source>
        <translation>Generate test picture</translation>
    </message>
    <message>
        <source>亮度</source>
        <translation>Brightness</translation>
    </message>
    <message>
        <source>亮度50</source>
        <translation>Brightness50</translation>
    </message>
    <message>
        <source>字母模式</source>
        <translation>Alphabet</translation>
    </message>
    <message>
        <source>数字模式</source>
        <translation>Number</translation>
    </message>
    <message>
        <source>数字左右</source>
        <translation>Number Left-to-right</translation>
    </message>
    <message>
        <source>数字上下</source>
        <translation>Number Up-to-down</translation>
    </message>
    <message>
        <source>数字反转</source>
        <translation>Number Reverted</translation>
    </message>
    <message>
        <source>数字左上右下</source>
        <translation>Number Upper-left-to-bottom-right</translation>
    </message>
    <message>
        <source>显示LOGO</source>
        <translation>Show LOGO</translation>
    </message>
    <message>
        <source>显示编号</source>
        <translation>Show number</translation>
    </message>
    <message>
        <source>选择图像</source>
        <translation>Select Picture</translation>
    </message>
    <message>
        <source>Images (*.png *.bmp *.jpg)</source>
        <translation>Images (*.png *.bmp *.jpg)</translation>
    </message>
    <message>
        <source>彩色模式</source>
        <translation>Colours mode</translation>
    </message>
    <message>
        <source>纯色模式</source>
        <translation>Pure color mode</translation>
    </message>
    <message>
        <source>DecodeTestChart</source>
        <translation>DecodeTestChart</translation>
    </message>
</context>
<context>
    <name>CLocaleValidators</name>
    <message>
        <source>请输入%1到%2之间的整数，不加千位分隔符</source>
        <translation>Enter a whole number from %1 to %2, without thousands separators</translation>
    </message>
    <message>
        <source>请输入%1到%2之间的数字，小数点用“.”，不加千位分隔符</source>
        <translation>Enter a number from %1 to %2, with &quot;.&quot; as the decimal point and without thousands separators</translation>
    </message>
</context>
</TS>
