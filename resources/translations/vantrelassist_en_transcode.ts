<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US" sourcelanguage="zh_CN">
<context>
    <name>DecodeMultiProgressDialog</name>
    <message>
        <source>转码进度</source>
        <translation>Transcode Progress</translation>
    </message>
    <message>
        <source>任务</source>
        <translation>Task</translation>
    </message>
    <message>
        <source>进度</source>
        <translation>Progress</translation>
    </message>
    <message>
        <source>转码失败</source>
        <translation>Failed</translation>
    </message>
</context>
<context>
    <name>DecodeOperatorWidget</name>
    <message>
        <source>添加文件</source>
        <translation>Add Files</translation>
    </message>
    <message>
        <source>添加文件夹</source>
        <translation>Add Folder</translation>
    </message>
    <message>
        <source>删除文件</source>
        <translation>Delete File</translation>
    </message>
    <message>
        <source>清空</source>
        <translation>Clear</translation>
    </message>
    <message>
        <source>路径</source>
        <translation>Path</translation>
    </message>
    <message>
        <source>编码格式</source>
        <translation>Codec</translation>
    </message>
    <message>
        <source>分辨率</source>
        <translation>Resolution</translation>
    </message>
    <message>
        <source>时长</source>
        <translation>Duration</translation>
    </message>
    <message>
        <source>状态</source>
        <translation>Status</translation>
    </message>
    <message>
        <source>输出文件夹：</source>
        <translation>Output folder:</translation>
    </message>
    <message>
        <source>更改</source>
        <translation>Change</translation>
    </message>
    <message>
        <source>视频：编码格式</source>
        <translation>Video: codec</translation>
    </message>
    <message>
        <source>预设</source>
        <translation>Preset</translation>
    </message>
    <message>
        <source>画面切片</source>
        <translation>Split picture</translation>
    </message>
    <message>
        <source>片(纵向) x</source>
        <translation>tiles (down) x</translation>
    </message>
    <message>
        <source>片(横向)</source>
        <translation>tiles (across)</translation>
    </message>
    <message>
        <source>音轨只保留在第一个切片中</source>
        <translation>Keep the audio in the first tile only</translation>
    </message>
    <message>
        <source>质量</source>
        <translation>Quality</translation>
    </message>
    <message>
        <source>音频：编码格式</source>
        <translation>Audio: codec</translation>
    </message>
    <message>
        <source>采样率</source>
        <translation>Sample rate</translation>
    </message>
    <message>
        <source>码率</source>
        <translation>Bit rate</translation>
    </message>
    <message>
        <source>限制输出分辨率</source>
        <translation>Limit output resolution</translation>
    </message>
    <message>
        <source>x</source>
        <translation>x</translation>
    </message>
    <message>
        <source>(低于该设置保持不变，长或宽高于该设置保持原比例等比缩小)</source>
        <translation>(Smaller outputs keep their size; larger ones are scaled down keeping their proportions)</translation>
    </message>
    <message>
        <source>转码优化</source>
        <translation>Transcode</translation>
    </message>
    <message>
        <source>HVC(推荐，Vantrel编码器，只支持NVIDIA显卡播放)</source>
        <translation>HVC(Recommended, Vantrel encoder, plays on NVIDIA graphics only)</translation>
    </message>
    <message>
        <source>H.265 GPU硬编码</source>
        <translation>H.265 GPU hardware encoding</translation>
    </message>
    <message>
        <source>HAP (播放延迟极小，但视频尺寸极大)</source>
        <translation>HAP (very low playback latency, very large files)</translation>
    </message>
    <message>
        <source>复制</source>
        <translation>Copy</translation>
    </message>
    <message>
        <source>无视频 (只导出音频)</source>
        <translation>No video (audio only)</translation>
    </message>
    <message>
        <source>AAC(推荐)</source>
        <translation>AAC(Recommended)</translation>
    </message>
    <message>
        <source>MP3(采样率、码率和声道受限)</source>
        <translation>MP3(limited sample rates, bit rates and channels)</translation>
    </message>
    <message>
        <source>无音频</source>
        <translation>No audio</translation>
    </message>
    <message>
        <source>流畅(推荐)</source>
        <translation>Smooth(Recommended)</translation>
    </message>
    <message>
        <source>高质量</source>
        <translation>High quality</translation>
    </message>
    <message>
        <source>无损</source>
        <translation>Lossless</translation>
    </message>
    <message>
        <source>自定义</source>
        <translation>Custom</translation>
    </message>
    <message>
        <source>普通HAP(推荐)</source>
        <translation>HAP(Recommended)</translation>
    </message>
    <message>
        <source>透明通道HAP</source>
        <translation>HAP with alpha</translation>
    </message>
    <message>
        <source>HAP-Q</source>
        <translation>HAP-Q</translation>
    </message>
    <message>
        <source>默认</source>
        <translation>Default</translation>
    </message>
    <message>
        <source>不改变(推荐)</source>
        <translation>Keep(Recommended)</translation>
    </message>
    <message>
        <source>320Kpbs(推荐)</source>
        <translation>320Kpbs(Recommended)</translation>
    </message>
    <message>
        <source>错误</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>转码路径不允许为空</source>
        <translation>The output folder must not be empty</translation>
    </message>
    <message>
        <source>输出路径不存在</source>
        <translation>The output folder does not exist</translation>
    </message>
    <message>
        <source>转码文件列表为空</source>
        <translation>The file list is empty</translation>
    </message>
    <message>
        <source>不存在需要转码的文件</source>
        <translation>There are no files left to transcode</translation>
    </message>
    <message>
        <source>提示</source>
        <translation>Tip</translation>
    </message>
    <message>
        <source>不支持该文件:</source>
        <translation>Unsupported file:</translation>
    </message>
    <message>
        <source>转码成功</source>
        <translation>Transcoded</translation>
    </message>
    <message>
        <source>未转码</source>
        <translation>Not transcoded</translation>
    </message>
    <message>
        <source>删除</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>转码失败</source>
        <translation>Failed</translation>
    </message>
    <message>
        <source>输出路径不可写：</source>
        <translation>The output folder cannot be written: </translation>
    </message>
</context>
<context>
    <name>DecodeProgressDialog</name>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>转码进度</source>
        <translation>Transcode Progress</translation>
    </message>
    <message>
        <source>整体进度</source>
        <translation>Overall progress</translation>
    </message>
    <message>
        <source>取消/完成</source>
        <translation>Cancel/Finish</translation>
    </message>
    <message>
        <source>打开输出目录</source>
        <translation>Open Output Folder</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>完成</source>
        <translation>Finish</translation>
    </message>
    <message>
        <source>提示</source>
        <translation>Tip</translation>
    </message>
    <message>
        <source>转码完成，是否打开输出目录？</source>
        <translation>Transcoding finished. Open the output folder?</translation>
    </message>
    <message>
        <source>是否取消转码</source>
        <translation>Cancel the transcoding?</translation>
    </message>
    <message>
        <source>%1个文件转码失败，没有写入任何文件。</source>
        <translation>%1 file(s) failed; nothing was written.</translation>
    </message>
    <message>
        <source>%1个文件转码失败，是否打开输出目录？</source>
        <translation>%1 file(s) failed. Open the output folder?</translation>
    </message>
    <message>
        <source>转码结束，没有写入任何文件。</source>
        <translation>Transcoding ended; nothing was written.</translation>
    </message>
    <message>
        <source>另有%1个文件转码失败</source>
        <translation>and %1 more file(s) failed</translation>
    </message>
</context>
<context>
    <name>DecodeThread</name>
    <message>
        <source>源文件不存在</source>
        <translation>The source file does not exist</translation>
    </message>
    <message>
        <source>未选择音频输出，没有写入文件</source>
        <translation>No audio output was chosen; nothing was written</translation>
    </message>
    <message>
        <source>源文件没有音频，没有写入文件</source>
        <translation>The source has no audio; nothing was written</translation>
    </message>
    <message>
        <source>无法写入输出文件:</source>
        <translation>Cannot write the output file: </translation>
    </message>
    <message>
        <source>转码引擎返回错误码 %1</source>
        <translation>The transcoding engine ended with code %1</translation>
    </message>
    <message>
        <source>源文件在转码期间发生了变化，输出没有保存</source>
        <translation>The source file changed while it was transcoded; the output was not kept</translation>
    </message>
    <message>
        <source>源文件在转码期间被删除，输出没有保存</source>
        <translation>The source file was deleted while it was transcoded; the output was not kept</translation>
    </message>
</context>
<context>
    <name>DecodeThread</name>
    <message>
        <source>不支持文件解码:</source>
        <translation>File type not supported for transcoding:</translation>
    </message>
    <message>
        <source>Vantrel优化</source>
        <translatorcomment>untranslated on purpose: part of the output file names, which stay the same in every language</translatorcomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>_高质量</source>
        <translatorcomment>untranslated on purpose: part of the output file names, which stay the same in every language</translatorcomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>_透明</source>
        <translatorcomment>untranslated on purpose: part of the output file names, which stay the same in every language</translatorcomment>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>MediaFileMetaProbe</name>
    <message>
        <source>无音频</source>
        <translation>No audio</translation>
    </message>
</context>
<context>
    <name>AdvertisementWidget</name>
    <message>
        <source>广告链接</source>
        <translation>the advert's link</translation>
    </message>
</context>
</TS>
