<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US" sourcelanguage="zh_CN">
<context>
    <name>VtLoginDlg</name>
    <message>
        <source>修改密码成功!</source>
        <translation>Change Password Sucess!</translation>
    </message>
    <message>
        <source>手机未注册!</source>
        <translation>Telephone No register!</translation>
    </message>
    <message>
        <source>修改密码失败!</source>
        <translation>Change Password Faild!</translation>
    </message>
    <message>
        <source>短信服务故障!</source>
        <translation>Message Service Error!</translation>
    </message>
    <message>
        <source>手机已被注册!</source>
        <translation>Telephone has been registered!</translation>
    </message>
    <message>
        <source>登录失败!</source>
        <translation>Login Faild!</translation>
    </message>
    <message>
        <source>用户名或者密码错误!</source>
        <translation>Username or Password Error!</translation>
    </message>
    <message>
        <source>用户注册失败!</source>
        <translation>Registration Failed!</translation>
    </message>
    <message>
        <source>服务器错误!</source>
        <translation>Service Error!</translation>
    </message>
    <message>
        <source>邮箱已被注册!</source>
        <translation>Email has been registered!</translation>
    </message>
    <message>
        <source>邮箱未注册!</source>
        <translation>Email No register!</translation>
    </message>
    <message>
        <source>服务器错误,发送邮件失败!</source>
        <translation>Server Error, email send error!</translation>
    </message>
    <message>
        <source>网络超时,请检查网络!</source>
        <translation>Network Timed Out, Please Check the Network!</translation>
    </message>
    <message>
        <source>无法识别的错误信息!</source>
        <translation>Unrecognized Error Message!</translation>
    </message>
    <message>
        <source>提示</source>
        <translation>Hint</translation>
    </message>
    <message>
        <source>登录</source>
        <translation>Sign in</translation>
    </message>
    <message>
        <source>手机号或邮箱</source>
        <translation>Email or phone number</translation>
    </message>
    <message>
        <source>邮箱</source>
        <translation>Email</translation>
    </message>
    <message>
        <source>密码</source>
        <translation>Password</translation>
    </message>
    <message>
        <source>注册账号</source>
        <translation>Register</translation>
    </message>
    <message>
        <source>忘记密码</source>
        <translation>Forget Password</translation>
    </message>
    <message>
        <source>直接使用Vantrel助理</source>
        <translation>Enter Directly</translation>
    </message>
    <message>
        <source>账号密码不能为空!</source>
        <translation>Please input account and password</translation>
    </message>
    <message>
        <source>邮箱或手机号码不符合规范!</source>
        <translation>Invalid email or phone number!</translation>
    </message>
    <message>
        <source>请检查网络!</source>
        <translation>Please check network!</translation>
    </message>
    <message>
        <source>请求超时!</source>
        <translation>Request timeout!</translation>
    </message>
    <message>
        <source>请重启软件以切换语言</source>
        <translation>Please restart software to switch language</translation>
    </message>
    <message>
        <source>未配置账户服务</source>
        <translation>Account service not configured</translation>
    </message>
</context>
<context>
    <name>VtRegisterDlg</name>
    <message>
        <source>提示</source>
        <translation>Hint</translation>
    </message>
    <message>
        <source>注册账号</source>
        <translation>Register account</translation>
    </message>
    <message>
        <source>手机或邮箱</source>
        <translation>Phone or Email</translation>
    </message>
    <message>
        <source>邮箱</source>
        <translation>Email</translation>
    </message>
    <message>
        <source>播控师姓名(可生成专属名称)</source>
        <translation>User name (private name)</translation>
    </message>
    <message>
        <source>公司名称</source>
        <translation>Company</translation>
    </message>
    <message>
        <source>输入密码</source>
        <translation>Password</translation>
    </message>
    <message>
        <source>再次输入密码</source>
        <translation>Repeat password</translation>
    </message>
    <message>
        <source>验证码</source>
        <translation>Verification code</translation>
    </message>
    <message>
        <source>短信验证(邮箱不需要)</source>
        <translation>SMS code(email no need to verify)</translation>
    </message>
    <message>
        <source>获取验证码</source>
        <translation>Get SMS code</translation>
    </message>
    <message>
        <source>立即注册</source>
        <translation>Register</translation>
    </message>
    <message>
        <source>播控师</source>
        <translation>Video Master</translation>
    </message>
    <message>
        <source>音响师</source>
        <translation>Audio Master</translation>
    </message>
    <message>
        <source>灯光师</source>
        <translation>Light Master</translation>
    </message>
    <message>
        <source>音视频工程师</source>
        <translation>Audio Video Engineer</translation>
    </message>
    <message>
        <source>灯光助理</source>
        <translation>Light Assistant</translation>
    </message>
    <message>
        <source>其他</source>
        <translation>Others</translation>
    </message>
    <message>
        <source>请输入邮箱或者手机号码!</source>
        <translation>Email or phone number is empty!</translation>
    </message>
    <message>
        <source>邮箱无需获取验证码!</source>
        <translation>Email no need to get verification code!</translation>
    </message>
    <message>
        <source>邮箱或者手机号码不符合规范!</source>
        <translation>Invalid email or phone number!</translation>
    </message>
    <message>
        <source>验证码错误!</source>
        <translation>Wrong verification code!</translation>
    </message>
    <message>
        <source>秒</source>
        <translation>Seconds</translation>
    </message>
    <message>
        <source>请输入完整信息！</source>
        <translation>Please complete information!</translation>
    </message>
    <message>
        <source>密码不匹配!</source>
        <translation>Password error</translation>
    </message>
    <message>
        <source>手机验证码不能为空!</source>
        <translation>Empty SMS code!</translation>
    </message>
    <message>
        <source>手机验证码错误!</source>
        <translation>Wrong SMS code!</translation>
    </message>
    <message>
        <source>激活邮件已发送,请检查邮箱予以激活!</source>
        <translation>Email has been sent, please check your email to activate!</translation>
    </message>
    <message>
        <source>注册成功!</source>
        <translation>Register successfully!</translation>
    </message>
    <message>
        <source>请检查网络!</source>
        <translation>Please check network!</translation>
    </message>
    <message>
        <source>请求超时!</source>
        <translation>Request timeout!</translation>
    </message>
</context>
<context>
    <name>VtResetPasswordDlg</name>
    <message>
        <source>提示</source>
        <translation>Hint</translation>
    </message>
    <message>
        <source>修改密码</source>
        <translation>Change password</translation>
    </message>
    <message>
        <source>输入新密码</source>
        <translation>Input new password</translation>
    </message>
    <message>
        <source>重新输入新密码</source>
        <translation>Input new password again</translation>
    </message>
    <message>
        <source>确认修改</source>
        <translation>Confirm</translation>
    </message>
    <message>
        <source>密码不能为空!</source>
        <translation>Password cannot be empty!</translation>
    </message>
    <message>
        <source>密码不匹配!</source>
        <translation>Invalid password</translation>
    </message>
    <message>
        <source>修改失败!</source>
        <translation>Change password failed!</translation>
    </message>
    <message>
        <source>请求超时!</source>
        <translation>Request timeout!</translation>
    </message>
</context>
<context>
    <name>VtGetbackPasswordDlg</name>
    <message>
        <source>提示</source>
        <translation>Hint</translation>
    </message>
    <message>
        <source>重置密码</source>
        <translation>Reset password</translation>
    </message>
    <message>
        <source>手机号或邮箱</source>
        <translation>Email or phone number</translation>
    </message>
    <message>
        <source>邮箱</source>
        <translation>Email</translation>
    </message>
    <message>
        <source>验证码</source>
        <translation>Verification code</translation>
    </message>
    <message>
        <source>短信验证(邮箱不需要)</source>
        <translation>SMS code(email no need to verify)</translation>
    </message>
    <message>
        <source>获取验证码</source>
        <translation>Get SMS code</translation>
    </message>
    <message>
        <source>密码重置</source>
        <translation>Reset password</translation>
    </message>
    <message>
        <source>秒</source>
        <translation>Seconds</translation>
    </message>
    <message>
        <source>请检查网络!</source>
        <translation>Please check network!</translation>
    </message>
    <message>
        <source>请求超时!</source>
        <translation>Request timeout!</translation>
    </message>
    <message>
        <source>邮箱无需获取验证码!</source>
        <translation>Email no need to get verification code!</translation>
    </message>
    <message>
        <source>邮箱或者手机号码不符合规范!</source>
        <translation>Invalid email or phone number!</translation>
    </message>
    <message>
        <source>验证码错误!</source>
        <translation>Wrong verification code!</translation>
    </message>
    <message>
        <source>请输入邮箱或电话号码！</source>
        <translation>Please enter an e-mail address or a phone number!</translation>
    </message>
    <message>
        <source>请输入电话号码！</source>
        <translation>Please enter a phone number!</translation>
    </message>
    <message>
        <source>验证码不匹配!</source>
        <translation>The verification code does not match!</translation>
    </message>
    <message>
        <source>短信验证码不能为空!</source>
        <translation>The SMS code must not be empty!</translation>
    </message>
    <message>
        <source>短信验证码输入不正确!</source>
        <translation>The SMS code is not correct!</translation>
    </message>
    <message>
        <source>无法识别服务器信息!</source>
        <translation>The server's answer could not be understood!</translation>
    </message>
    <message>
        <source>邮件已发送,请检查邮箱并修改密码!</source>
        <translation>E-mail sent: please check your mailbox and change your password!</translation>
    </message>
</context>
<context>
    <name>VtRegisterLoginManager</name>
    <message>
        <source>提示</source>
        <translation>Hint</translation>
    </message>
    <message>
        <source>使用记录无法保存：%1
%2</source>
        <translation>The usage record could not be saved: %1
%2</translation>
    </message>
</context>
</TS>
