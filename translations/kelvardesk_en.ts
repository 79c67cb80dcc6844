<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="zh_CN">
<context>
    <name>AboutScreen</name>
    <message>
        <source>关于</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>版本</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>构建提交</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>网关协议版本</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>网关版本</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>未连接</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>项目主页</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>第三方软件许可</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>AddModelDialog</name>
    <message>
        <source>请选择 Provider</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>请输入%1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>请选择提供商</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>编辑模型</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>添加模型</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>自定义...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>选择模型提供商</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Base URL（可选）</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>选择接口地址</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>模型名称</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>例如 gpt-4o</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>取消</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>保存</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>输入自定义 Provider</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>例如 custom-provider</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>确定</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Application</name>
    <message>
        <source>原数据库文件已移到 %1，现已使用新的数据库</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 条无法读取的网关记录已移出列表，保存在数据库的隔离表中，未删除</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 个网关保存的令牌或密码无法读取，请在网关管理中重新输入</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>BackTitleBar</name>
    <message>
        <source>返回</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ChatDisplayMessage</name>
    <message>
        <source>未知内容</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ChatImageProvider</name>
    <message>
        <source>不是可以显示的图片</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>图片尺寸过大</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>加载已取消</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ChatMessageDelegate</name>
    <message>
        <source>图片加载失败</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>点击打开</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ChatScreen</name>
    <message>
        <source>打开侧边栏</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>语音</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>回到最新消息</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>没有数据呢～</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>模型</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>复制</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>朗读</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>选择图片</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>图片 (*.png *.jpg *.jpeg *.gif *.webp *.bmp *.heic *.heif)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>选择文件</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ChatViewModel</name>
    <message>
        <source>未知模型</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>无法读取文件：</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ClawHubReviewDialog</name>
    <message>
        <source>查看 ClawHub 技能</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>安全审核</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>下载</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>最近更新</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>安装标识</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>版本</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>发布者</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>取消</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>验证并安装</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ConnGatewayScreen</name>
    <message>
        <source>连接网关</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>扫描配对码，或使用 openclaw.json 提供的信息
手动配置。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>开始之前</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>可以访问网关设备</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>在运行 OpenClaw 的设备上打开一个终端。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>手机可以连接到网关</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>使用同一个网络，或使用安全的远程网关 URL。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>使用指南</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>安装OpenClaw</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>扫描配对码</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>手动配置网关</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ConnectFailureText</name>
    <message>
        <source>连接被拒绝：该地址的这个端口上没有网关在运行，请检查端口，并确认网关已启动</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>找不到该地址：请检查网关地址是否拼写正确</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>连接超时：网关没有应答，请检查地址、端口和网络</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>TLS 证书未通过验证，连接已被拒绝：请确认网关的证书，或检查加密连接 (TLS) 设置</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>连接被对方关闭：该端口上可能不是 OpenClaw 网关，请检查端口和加密连接 (TLS) 设置</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>密码不正确：网关拒绝了这个密码，请检查后重试</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>访问令牌不正确：网关拒绝了这个令牌，请检查后重试</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ConnectionBanner</name>
    <message>
        <source>：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>正在重连</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>连接失败</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>重试</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CrashReportOffer</name>
    <message>
        <source>KelvarDesk 上次没有正常退出</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>可以导出一份诊断信息（日志、版本和系统信息，不含令牌和密码），发给开发者帮助查明原因。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>暂不导出</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>导出诊断信息</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CronEditScreen</name>
    <message>
        <source>编辑任务</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>新建任务</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>设置</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>运行历史</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>已启用</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>已关闭</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>名称</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>给任务起个名字</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>提示词</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>模型</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>间隔</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>单次</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>数值</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>单位</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cron 表达式</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>时区</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>运行时间</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>在 %1 运行一次</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>取消</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>保存更改</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>创建任务</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>暂无运行记录</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>任务保存后，这里会显示每次执行的时间与结果。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>暂无运行记录。任务运行后，这里会显示每次执行的时间与结果。</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CronEditViewModel</name>
    <message>
        <source>即将运行</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1秒后</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1分钟后</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1天后</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1小时后</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>下次 %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>请输入名称</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>请输入提示词</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>请输入间隔</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>请输入表达式</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>请选择运行时间</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>任务已保存</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>任务已创建</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>保存失败</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CronFormat</name>
    <message>
        <source>0秒</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1天</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1小时</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1分钟</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1秒</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1毫秒</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CronJobCard</name>
    <message>
        <source>立即运行</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CronScreen</name>
    <message>
        <source>%1 已触发运行</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>运行失败</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 已删除</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>删除失败</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>打开侧边栏</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>定时任务</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>新建任务</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>任务列表加载失败</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>重试</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>暂无定时任务</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>点击右上角「+」新建一个任务。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>松开刷新</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>下拉刷新</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>删除</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>确认删除</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>确认删除 %1 吗？</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>取消</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CronViewModel</name>
    <message>
        <source>耗时 </source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CustomComposer</name>
    <message>
        <source>添加附件</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>说点什么...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>消息</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>打断</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>发送</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>切换键盘输入</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>语音输入</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>松开鼠标，把文件路径插入输入框</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>DatabaseErrorScreen</name>
    <message>
        <source>Kelvar助手</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>无法打开本地数据库</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>文件位置</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>详细信息</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>保存的网关和设备身份都在这个文件里。程序不会覆盖或删除它：“移到一旁并重新开始”会把它改名后留在同一文件夹，再用一个新的空数据库启动。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>移到一旁并重新开始</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>重试</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>退出</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>DatabaseErrorViewModel</name>
    <message>
        <source>无法移走文件：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>文件已移到 %1，但新的数据库也无法打开。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>仍然无法打开。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>数据库文件已损坏，无法读取。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>数据库文件里的表与本程序保存的不一致，它可能来自其他程序或其他版本。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>无法创建或写入数据库文件：磁盘空间可能不足，或没有写入权限。</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>DatePickerDialog</name>
    <message>
        <source>选择日期</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>上个月</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1年%2月</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>下个月</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>取消</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>确定</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>DiagnosticsExportDialog</name>
    <message>
        <source>导出诊断信息</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ZIP 压缩包 (*.zip)</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>DiagnosticsViewModel</name>
    <message>
        <source>诊断信息已导出到 %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>诊断信息导出失败，请换一个位置再试</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>无法打开日志文件夹：%1</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>EdgeTTSClient</name>
    <message>
        <source>朗读服务没有返回音频，请检查音色 %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>连接已断开</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>朗读服务出错（HTTP %1）</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>音色无效：%1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>音色 %1 不支持语言 %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>朗读服务的音色列表无法读取</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>无法连接朗读服务：%1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>朗读服务拒绝了请求（403）</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>朗读服务没有及时回应</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>EdgeTTSUtil</name>
    <message>
        <source>合成失败：未知错误</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>无法写入临时音频文件：%1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>未知错误</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>合成文本为空。</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ExecApprovalDialog</name>
    <message>
        <source>智能体请求执行命令</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>它要在网关所在的主机上运行下面这条命令，请确认后再放行。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>复制命令</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>智能体</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>会话</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>工作目录</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>剩余时间</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>之后还有 %1 条请求等待审批</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>拒绝</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>总是允许</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>允许一次</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ExecApprovalViewModel</name>
    <message>
        <source>命令已复制</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>命令中有 %1 个控制字符或双向文本控制字符，已显示为 ⟨U+…⟩ 标记：它们会让命令看起来与实际运行的不同。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>命令很长（%1 行，%2 个字符），请滚动查看全部内容后再决定。</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>GatewayAddressInput</name>
    <message>
        <source>请输入地址</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>无效地址：请填写主机名、IP 地址，或以 ws:// 或 wss:// 开头的完整地址</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>只支持以 ws:// 或 wss:// 开头的地址</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>地址中不要带端口，请填在“端口”一栏</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>地址不能带路径、参数或 # 片段</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>GatewayClawHubInstallReview</name>
    <message>
        <source>未知发布者</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>GatewayPairingScreen</name>
    <message>
        <source>授权命令已复制</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>正在配对网关</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>请在网关上批准此设备。
然后重试连接。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>复制命令</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>网关没有提供请求 ID：请在网关上运行 openclaw devices list 找到此设备的请求 ID，附加在上面的命令之后运行。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>网关需要设备授权</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>在网关上运行授权命令</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>重试连接</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>GatewayRepository</name>
    <message>
        <source>重连失败，请确认 OpenClaw Gateway 正在运行</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>正在重新连接网关…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>网关发来的消息超出其声明的大小上限，连接已断开，正在自动重连…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>与网关的连接已断开，正在自动重连…</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>GatewayRepositoryChat</name>
    <message>
        <source>尚未选择会话</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>GatewayRepositoryCron</name>
    <message>
        <source>任务 ID 不能为空</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>任务参数不能为空</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>更新内容不能为空</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>GatewayRepositorySessions</name>
    <message>
        <source>标签不能为空</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>更新会话标签失败</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>GatewayRepositorySkills</name>
    <message>
        <source>当前网关不支持 ClawHub 技能搜索，请升级 Gateway 后重试</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Skill 标识不能为空</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>请先连接网关，再搜索 ClawHub 技能</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>搜索 ClawHub 技能失败：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>没有匹配的 ClawHub 技能</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>请先连接网关，再查看 ClawHub 技能详情</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>加载 %1 的 ClawHub 详情失败：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ClawHub 没有为 %1 返回可安装的版本</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>请先连接网关，再安装 ClawHub 技能</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>当前连接缺少 operator.admin 权限，无法安装 ClawHub 技能</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>已安装 </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>已安装，但技能列表刷新失败，请下拉刷新</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> 的安装结果未知。请重新连接、刷新技能列表后重试；网关会安全地接续仍在进行的同一次安装。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>网关拒绝了这个 ClawHub 安装请求</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>从 ClawHub 安装 %1 失败：</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>GatewaySkill</name>
    <message>
        <source>缺少命令</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>缺少环境变量</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>缺少配置</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>平台不支持</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>、</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>GatewayUploadLimits</name>
    <message>
        <source>%1过大（%2），网关允许的上限为 %3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>图片</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>文件</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>消息过大（约 %1），超出网关单条消息的上限 %2</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>HelpScreen</name>
    <message>
        <source>关于我们</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>快速开始</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Openclaw安装指南</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ComfyU指南</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>开发指南</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>常见问题</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>使用指南</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>LaunchScreen</name>
    <message>
        <source>欢迎使用 KelvarDesk</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>将此设备变成安全的 OpenClaw 节点，
用于聊天、语音、摄像头和设备工具。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>连接到你的网关</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>在手机上使用 OpenClaw</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>安全提示</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>已连接的 OpenClaw 代理可以使用你启用的设备功能。请仅在你信任所连接的网关和代理时继续。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>继续</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Live2dScreen</name>
    <message>
        <source>形象</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>LocalGatewayRepository</name>
    <message>
        <source>开始安装...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>OpenClaw 安装失败（exit code %1）</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>安装命令已结束，但 openclaw --version 未能成功执行。请检查上方 npm 输出中的错误或 allow-scripts 提示。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>OpenClaw 安装后验证失败</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> 安装成功！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>OpenClaw 网关启动失败（exit code %1）</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>LocalGatewayServiceImpl</name>
    <message>
        <source>未找到可执行的 </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>正在启动 OpenClaw 网关...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>网关启动失败：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>网关启动失败（exit code %1），CLI 输出中未识别到具体原因</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>未找到 OpenClaw 配置文件，且无法读取 gateway token: </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>OpenClaw 配置中未找到 gateway token/password</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Main</name>
    <message>
        <source>Kelvar助手</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>MarkdownBlock</name>
    <message>
        <source>复制</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>MediaFetcher</name>
    <message>
        <source>已拒绝加载：不是公开的 https 地址</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>已拒绝加载：重定向到了不是公开的 https 地址</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>已拒绝加载：超过 %1 MB</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>加载已取消</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>加载失败：HTTP %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>加载失败：无法连接</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>MediaOpener</name>
    <message>
        <source>已拒绝打开不安全的链接：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>打开失败：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>网关返回 HTTP %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>无法下载文件</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>已拒绝打开此类文件：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>打开失败：无法保存文件</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>无法打开：</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>MicDeviceDialog</name>
    <message>
        <source>麦克风无法使用</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>没有收到麦克风音频。可能是系统未允许桌面应用使用麦克风，也可能是麦克风被其他程序占用或设备异常。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>知道了</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>跳到设置</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ModelListScreen</name>
    <message>
        <source>模型已删除</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>删除失败：%1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>模型已保存</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>保存失败：%1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>模型</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>关闭</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>读取模型失败</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>自定义模型</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>本地配置文件</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>管理写入 %1 的本地模型配置。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>添加模型</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>已保存模型</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>暂未读取到模型配置</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>编辑模型</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>删除模型</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>删除模型？</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>确定删除“%1”吗？</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>取消</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>删除</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ModelListViewModel</name>
    <message>
        <source>深度求索 (DeepSeek)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>通义千问 (Qwen)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>月之暗面 (Moonshot)</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>MySnackBar</name>
    <message>
        <source>关闭</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>OpenClawConfigFile</name>
    <message>
        <source>无法读取 OpenClaw 配置文件：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>OpenClaw 配置文件格式不正确</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>OpenClaw 配置文件正在被其他程序修改，请稍后重试</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>无法写入 OpenClaw 配置文件：</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>OpenClawInstallerServiceImpl</name>
    <message>
        <source>Node.js 下载失败，请检查网络</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>检测到本地 Node: </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>检测到系统 Node: </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>未检测到 Node.js，正在从国内镜像下载...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>正在下载 Node.js (</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Node.js 安装包校验失败（SHA-256 不符），已删除</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>下载完成，正在解压...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Node.js 解压失败</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Node.js 安装失败：%1 中未找到 %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Node.js 安装失败：未找到 </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Node.js 安装完成: </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>未找到与当前 Node 对应的 </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>正在通过 npm 安装 OpenClaw（国内镜像）...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>检测到 npm </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>，已授权 OpenClaw 安装所需的生命周期脚本。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>无法读取 npm 版本，将按当前 npm 默认策略安装。</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>OpenClawModel</name>
    <message>
        <source>深度求索</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>通义千问</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>月之暗面</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>推理</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>视觉</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>文本</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>PosixLocalGatewayService</name>
    <message>
        <source>未能通过系统服务启动网关，改为在后台直接运行...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>网关已在后台运行（进程 %1），日志：%2</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>PosixOpenClawInstallerService</name>
    <message>
        <source>压缩包</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ProgressOverlay</name>
    <message>
        <source>请稍候</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>QrCodeScreen</name>
    <message>
        <source>打开侧边栏</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>配对设备</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>KelvarDesk APP在扫码后会自动连接。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>获取应用</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>设置类型</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>完整访问</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>受限访问</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>配对二维码</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>创建中...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>刷新配对码</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>创建配对码</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>QrCodeViewModel</name>
    <message>
        <source>无法打开：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>打开失败：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>创建失败</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>未知错误</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>网关未返回配对码</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>配对码已过期</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>请点击下方「刷新配对码」重新生成</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>请改用配对码文本导入</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>无效的配对码格式</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>有效期剩余 </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>当前连接权限不足：生成配对码需要 </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>、</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>（缺少 </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>）。请改用具备完整访问的服务器配置重新连接后再试。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>当前连接权限不足：生成配对码需要 operator.admin。请改用具备完整访问的服务器配置重新连接后再试。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>生成配对码失败：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 分 %2 秒</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>QrScanScreen</name>
    <message>
        <source>扫描配对码</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>从图片识别</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>图片 (*.png *.jpg *.jpeg *.bmp *.gif *.webp)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>未检测到摄像头</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>可以从图片识别配对码，或复制配对码（图片或文字）后从剪贴板粘贴。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>配对码已过期</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>请在网关上重新生成后再扫描。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>重新扫描</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>从剪贴板粘贴</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>QrScanViewModel</name>
    <message>
        <source>无法读取图片：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>剪贴板中没有配对码</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>图片中未识别到二维码</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>无效的配对码，未识别到网关配置</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>无法连接到网关</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>这是节点主机（Node host）配对码，需要在电脑上执行 openclaw node run --pair 命令，本应用不能作为节点接入。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>网关未返回 operator 设备授权令牌，无法建立聊天会话。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>配对成功（%1）</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>配对失败：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>未知错误</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>完整访问</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>受限访问</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>QuestionCard</name>
    <message>
        <source>第 %1/%2 题</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>之后还有 %1 个提问</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>剩余 %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>其他…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>输入内容（不会显示）</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>输入你的回答</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>上一题</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>跳过</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>确定</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ServerCardFormat</name>
    <message>
        <source>刚刚</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1分钟前</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1小时前</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1天前</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>保存的密码无法读取，请重新输入</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>保存的令牌无法读取，请重新输入</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ServerEditScreen</name>
    <message>
        <source>配置网关</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>基本信息</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>网关名称</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>给网关起个名字</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>网关地址</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>例如: 192.168.1.100 或 gateway.example.com</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>端口</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>加密连接 (TLS)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>云端网关建议开启</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>认证方式</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>密码认证</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Token认证</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>密码</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>输入网关密码</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>访问令牌</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>从openclaw.json获取</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>显示令牌</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>隐藏令牌</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>使用密码连接到网关</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>使用长效 Token 连接到网关</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>连接成功</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>保存失败</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>连接失败</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>连接</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>网关已存在</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>已保存的网关「%1」使用相同的地址和端口。要打开它，还是仍然添加一个新的网关？</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>取消</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>仍然添加</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>打开已保存的</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ServerEditViewModel</name>
    <message>
        <source>请输入名称</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>请输入端口</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>无效端口</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>请输入密码</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>请输入令牌</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>未知错误</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>网关已更新</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>网关已添加</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>网关未保存：数据文件夹无法写入（只读或已满）</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ServerListScreen</name>
    <message>
        <source>打开侧边栏</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>网关管理</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>添加网关</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>暂无网关</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>点击下方按钮添加网关</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>共 %1 个网关</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>删除</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>确认删除</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>确认删除 %1 吗？</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>取消</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>网关已删除</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SessionRenameDialog</name>
    <message>
        <source>修改会话名称</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>会话名称</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>请输入会话名称</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>取消</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>保存</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SettingScreen</name>
    <message>
        <source>打开侧边栏</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>设置</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>语言</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>界面显示的语言</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>跟随系统</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>对话中说话打断语音</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>建议支持AEC设备或连接耳机使用</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>使用Openclaw TTS</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>需要先配置OpenClaw的TTS</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>OpenClaw TTS 配置说明</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Talk 语音设置</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>音色</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>不可用</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>无可用音色</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>默认</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>音量</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>最大</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>正常</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>禁音</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>音调</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>最高</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>最低</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>速度</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>最快</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>最慢</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>使用指南</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>本机模型配置</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>导出诊断信息</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>打开日志文件夹</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>关于</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SetupModelScreen</name>
    <message>
        <source>配置模型能力</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>填写模型信息后，KelvarDesk 会直接添加模型并验证一次对话。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>供应商</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>例如 https://api.openai.com/v1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>模型名称</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>例如 deepseek-chat</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>请输入 API Key</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>开始聊天</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>保存并验证</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SetupModelViewModel</name>
    <message>
        <source>填写模型配置</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>正在保存模型配置</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>正在验证模型对话</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>模型已配置成功</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>配置未完成</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>选择供应商并填写可编辑的 Base URL、模型和 API Key。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>正在将供应商、模型和 API Key 写入 OpenClaw。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>正在发送一次最小测试消息，请稍候。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>模型已添加，可以开始聊天。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>请检查填写内容后重试。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>未找到当前服务器，请先手动配置服务器</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>请选择供应商</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>请输入 Base URL</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Base URL 格式不正确</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>请选择模型</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>请输入 API Key</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>无法连接到网关，请确认 OpenClaw Gateway 正在运行</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>OpenClaw config.get 未返回 base hash</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>模型没有返回有效内容</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>模型对话验证失败</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>模型对话验证超时</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>API Key 无效，请检查后重试</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>API Key 没有调用该模型的权限</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Base URL 或模型名称不正确</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>请求受限或账户额度不足，请稍后重试</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>模型响应超时，请检查 Base URL 和网络</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>模型配置验证失败，请检查填写内容后重试</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>模型对话验证已中止</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SetupScreen</name>
    <message>
        <source>保存本机网关失败，请重试</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>连接失败：%1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>返回</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>安装OpenClaw</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>KelvarDesk 会自动检测、安装并连接本机 OpenClaw。</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SetupViewModel</name>
    <message>
        <source>正在检测环境</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>本机 OpenClaw 已就绪</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>需要启动 OpenClaw</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>正在启动 OpenClaw</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>需要安装 OpenClaw</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>正在安装 OpenClaw</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>安装完成</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>处理失败</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>检查本机是否已安装并运行 OpenClaw。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>检测到网关端口 %1，可以直接开始使用。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>已安装 OpenClaw，但本机网关暂未运行。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>启动完成后会自动连接。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>将使用国内镜像自动安装 Node.js 与 OpenClaw。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>安装过程可能需要几分钟，请保持网络连接。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> 已安装，接下来会检测网关。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>请重试，或检查网络与本机权限。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>开始使用</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>启动 OpenClaw</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>自动安装</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>继续检测</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>重试</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>正在检测本机 OpenClaw...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>已检测到本机网关（端口 %1）</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>已安装 OpenClaw，但网关未运行</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>未检测到 OpenClaw，需要安装</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>开始安装 OpenClaw...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> 安装完成</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>网关启动后仍无法连接，请稍后重试</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>OpenClaw 网关已启动（端口 %1）</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>添加本机服务器失败：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>已添加本机网关: </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>已保存本机网关，但读取模型配置失败：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>未检测到已配置模型，需要完成模型配置</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>检测到已配置模型 %1 个</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>本机网关未在线（尚无检测结果），请先启动网关再连接</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>本机网关未在线：已安装 OpenClaw，端口探测结果：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>未发现在监听的网关端口</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>本机网关未在线：未检测到 OpenClaw CLI（openclaw --version 执行失败）</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SidebarViewModel</name>
    <message>
        <source>网关尚未连接</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>创建会话失败：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>修改会话名称失败：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>删除会话失败：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>暂无可分享的网关配置</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SidebarWidget</name>
    <message>
        <source>设置</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>聊天</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>技能</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>定时任务</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>网关管理</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>创建中...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>新建会话</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>最近</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 个提问待回答</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>暂无会话</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>配对设备</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>改名</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>删除</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>确认删除</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>确认删除 %1 吗？</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>取消</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SkillDetailSheet</name>
    <message>
        <source>技能已不存在，请刷新列表</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>该技能没有提供描述。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>该技能已启用，但还缺少：
</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>该技能已启用，但当前环境还跑不起来（依赖或密钥未就绪）。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>启用</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>关闭</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SkillScreen</name>
    <message>
        <source>全部</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>就绪</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>关闭</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 已启用</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 已关闭</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 状态切换失败</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>打开侧边栏</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>技能管理</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>搜索 ClawHub</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>该分类下暂无技能</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>「%1」分类下没有匹配的条目，换个筛选看看。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>松开刷新</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>下拉刷新</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SkillSearchScreen</name>
    <message>
        <source>在 ClawHub 上查找</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>搜索注册表元数据。Gateway 会在下载前再次验证信任状态。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>搜索 ClawHub</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>正在搜索</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>搜索</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>当前网关不支持 ClawHub 搜索与安装，请升级 Gateway 后重试。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>输入关键词后点右侧放大镜，搜索 ClawHub 上可安装的技能。</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SkillStatus</name>
    <message>
        <source>就绪</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>需要设置</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>关闭</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SkillTile</name>
    <message>
        <source>启用 %1</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SkillViewModel</name>
    <message>
        <source>已安装</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>安装中</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>加载中</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>安装</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>查看</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>通过</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>可疑</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>已拦截</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>未知</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SpeechRecognizer</name>
    <message>
        <source>未检测到可用麦克风输入设备</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>语音引擎初始化失败</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>语音引擎未初始化成功：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>语音引擎未初始化完成，无法录音</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>未获得麦克风权限，请在系统设置中允许访问麦克风</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>当前平台不支持 pcm16bits 编码</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>启动录音失败：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>
若提示与麦克风设备相关，请检查 系统设置-隐私-麦克风-“允许桌面应用访问你的麦克风”是否开启</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>TimePickerDialog</name>
    <message>
        <source>选择时间</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>时</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>分</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>取消</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>确定</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>TypingIndicator</name>
    <message>
        <source>正在输入</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>VoiceInputButton</name>
    <message>
        <source>取消发送</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>VoiceInputViewModel</name>
    <message>
        <source>按住说话</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>松开手指，取消发送</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>松开发送，上滑取消</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>VoiceScreen</name>
    <message>
        <source>对话模式</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>关闭语音播放</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>开启语音播放</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>隐藏字幕</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>显示字幕</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>隐藏形象</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>显示形象</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>停止聆听</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>开始聆听</source>
        <translation type="unfinished"></translation>
    </message>
</context>
</TS>
