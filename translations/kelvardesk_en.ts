<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="zh_CN">
<context>
    <name>AboutScreen</name>
    <message>
        <source>关于</source>
        <translation>About</translation>
    </message>
    <message>
        <source>版本</source>
        <translation>Version</translation>
    </message>
    <message>
        <source>构建提交</source>
        <translation>Build commit</translation>
    </message>
    <message>
        <source>网关协议版本</source>
        <translation>Gateway protocol version</translation>
    </message>
    <message>
        <source>网关版本</source>
        <translation>Gateway version</translation>
    </message>
    <message>
        <source>未连接</source>
        <translation>Not connected</translation>
    </message>
    <message>
        <source>项目主页</source>
        <translation>Project homepage</translation>
    </message>
    <message>
        <source>第三方软件许可</source>
        <translation>Third-party licences</translation>
    </message>
</context>
<context>
    <name>AddModelDialog</name>
    <message>
        <source>请选择 Provider</source>
        <translation>Choose a provider</translation>
    </message>
    <message>
        <source>请输入%1</source>
        <translation>Enter %1</translation>
    </message>
    <message>
        <source>请选择提供商</source>
        <translation>Choose a provider</translation>
    </message>
    <message>
        <source>编辑模型</source>
        <translation>Edit model</translation>
    </message>
    <message>
        <source>添加模型</source>
        <translation>Add model</translation>
    </message>
    <message>
        <source>自定义...</source>
        <translation>Custom...</translation>
    </message>
    <message>
        <source>选择模型提供商</source>
        <translation>Choose a model provider</translation>
    </message>
    <message>
        <source>Base URL（可选）</source>
        <translation>Base URL (optional)</translation>
    </message>
    <message>
        <source>选择接口地址</source>
        <translation>Choose an endpoint</translation>
    </message>
    <message>
        <source>模型名称</source>
        <translation>Model name</translation>
    </message>
    <message>
        <source>例如 gpt-4o</source>
        <translation>e.g. gpt-4o</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>保存</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>输入自定义 Provider</source>
        <translation>Enter a custom provider</translation>
    </message>
    <message>
        <source>例如 custom-provider</source>
        <translation>e.g. custom-provider</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>Application</name>
    <message>
        <source>原数据库文件已移到 %1，现已使用新的数据库</source>
        <translation>The old database file was moved to %1; a new database is in use now</translation>
    </message>
    <message>
        <source>%1 条无法读取的网关记录已移出列表，保存在数据库的隔离表中，未删除</source>
        <translation>%1 unreadable gateway records were taken off the list and kept in the database's quarantine table, not deleted</translation>
    </message>
    <message>
        <source>%1 个网关保存的令牌或密码无法读取，请在网关管理中重新输入</source>
        <translation>The saved token or password of %1 gateways cannot be read; enter it again in Gateways</translation>
    </message>
</context>
<context>
    <name>AttentionPolicy</name>
    <message>
        <source>回复已完成</source>
        <translation>Reply finished</translation>
    </message>
    <message>
        <source>有一条新回复</source>
        <translation>There is a new reply</translation>
    </message>
    <message>
        <source>命令等待批准</source>
        <translation>A command awaits approval</translation>
    </message>
    <message>
        <source>有一条命令等待你的批准</source>
        <translation>A command is waiting for your approval</translation>
    </message>
    <message>
        <source>智能体在等你回答</source>
        <translation>The agent is waiting for your answer</translation>
    </message>
    <message>
        <source>有一个问题等待你的回答</source>
        <translation>A question is waiting for your answer</translation>
    </message>
    <message>
        <source>定时任务失败</source>
        <translation>Scheduled job failed</translation>
    </message>
    <message>
        <source>有一个定时任务运行失败</source>
        <translation>A scheduled job failed</translation>
    </message>
    <message>
        <source>网关连接已断开</source>
        <translation>Gateway disconnected</translation>
    </message>
    <message>
        <source>与网关的连接已断开超过一分钟</source>
        <translation>The connection to the gateway has been lost for more than a minute</translation>
    </message>
    <message>
        <source>：</source>
        <translation>: </translation>
    </message>
    <message>
        <source>与 %1 的连接已断开超过一分钟</source>
        <translation>The connection to %1 has been lost for more than a minute</translation>
    </message>
</context>
<context>
    <name>BackTitleBar</name>
    <message>
        <source>返回</source>
        <translation>Back</translation>
    </message>
</context>
<context>
    <name>ChatDisplayMessage</name>
    <message>
        <source>未知内容</source>
        <translation>Unknown content</translation>
    </message>
    <message>
        <source>%1 条命令</source>
        <translation>%1 commands</translation>
    </message>
    <message>
        <source>%1 次读取</source>
        <translation>%1 reads</translation>
    </message>
    <message>
        <source>%1 次编辑</source>
        <translation>%1 edits</translation>
    </message>
    <message>
        <source>%1 次工具调用</source>
        <translation>%1 tool calls</translation>
    </message>
</context>
<context>
    <name>ChatImageProvider</name>
    <message>
        <source>不是可以显示的图片</source>
        <translation>Not an image that can be shown</translation>
    </message>
    <message>
        <source>图片尺寸过大</source>
        <translation>The image is too large</translation>
    </message>
    <message>
        <source>加载已取消</source>
        <translation>Loading cancelled</translation>
    </message>
</context>
<context>
    <name>ChatMessageDelegate</name>
    <message>
        <source>图片加载失败</source>
        <translation>The image could not be loaded</translation>
    </message>
    <message>
        <source>点击打开</source>
        <translation>Click to open</translation>
    </message>
</context>
<context>
    <name>ChatScreen</name>
    <message>
        <source>打开侧边栏</source>
        <translation>Open sidebar</translation>
    </message>
    <message>
        <source>语音</source>
        <translation>Voice</translation>
    </message>
    <message>
        <source>回到最新消息</source>
        <translation>Back to the latest message</translation>
    </message>
    <message>
        <source>没有数据呢～</source>
        <translation>Nothing here yet</translation>
    </message>
    <message>
        <source>模型</source>
        <translation>Model</translation>
    </message>
    <message>
        <source>复制</source>
        <translation>Copy</translation>
    </message>
    <message>
        <source>朗读</source>
        <translation>Read aloud</translation>
    </message>
    <message>
        <source>选择图片</source>
        <translation>Choose an image</translation>
    </message>
    <message>
        <source>图片 (*.png *.jpg *.jpeg *.gif *.webp *.bmp *.heic *.heif)</source>
        <translation>Images (*.png *.jpg *.jpeg *.gif *.webp *.bmp *.heic *.heif)</translation>
    </message>
    <message>
        <source>选择文件</source>
        <translation>Choose a file</translation>
    </message>
</context>
<context>
    <name>ChatViewModel</name>
    <message>
        <source>未知模型</source>
        <translation>Unknown model</translation>
    </message>
    <message>
        <source>无法读取文件：</source>
        <translation>Cannot read the file: </translation>
    </message>
</context>
<context>
    <name>ClawHubReviewDialog</name>
    <message>
        <source>查看 ClawHub 技能</source>
        <translation>ClawHub skill</translation>
    </message>
    <message>
        <source>安全审核</source>
        <translation>Security review</translation>
    </message>
    <message>
        <source>下载</source>
        <translation>Downloads</translation>
    </message>
    <message>
        <source>最近更新</source>
        <translation>Last updated</translation>
    </message>
    <message>
        <source>安装标识</source>
        <translation>Install reference</translation>
    </message>
    <message>
        <source>版本</source>
        <translation>Version</translation>
    </message>
    <message>
        <source>发布者</source>
        <translation>Publisher</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>验证并安装</source>
        <translation>Verify and install</translation>
    </message>
</context>
<context>
    <name>ConnGatewayScreen</name>
    <message>
        <source>连接网关</source>
        <translation>Connect to a gateway</translation>
    </message>
    <message>
        <source>扫描配对码，或使用 openclaw.json 提供的信息
手动配置。</source>
        <translation>Scan a pairing code, or set it up by hand
with the details in openclaw.json.</translation>
    </message>
    <message>
        <source>开始之前</source>
        <translation>Before you start</translation>
    </message>
    <message>
        <source>可以访问网关设备</source>
        <translation>You can reach the gateway's device</translation>
    </message>
    <message>
        <source>在运行 OpenClaw 的设备上打开一个终端。</source>
        <translation>Open a terminal on the device that runs OpenClaw.</translation>
    </message>
    <message>
        <source>手机可以连接到网关</source>
        <translation>Your phone can reach the gateway</translation>
    </message>
    <message>
        <source>使用同一个网络，或使用安全的远程网关 URL。</source>
        <translation>Use the same network, or a secure remote gateway URL.</translation>
    </message>
    <message>
        <source>使用指南</source>
        <translation>User guide</translation>
    </message>
    <message>
        <source>安装OpenClaw</source>
        <translation>Install OpenClaw</translation>
    </message>
    <message>
        <source>扫描配对码</source>
        <translation>Scan pairing code</translation>
    </message>
    <message>
        <source>手动配置网关</source>
        <translation>Set up a gateway by hand</translation>
    </message>
</context>
<context>
    <name>ConnectFailureText</name>
    <message>
        <source>连接被拒绝：该地址的这个端口上没有网关在运行，请检查端口，并确认网关已启动</source>
        <translation>Connection refused: no gateway runs on this port at this address; check the port and make sure the gateway is started</translation>
    </message>
    <message>
        <source>找不到该地址：请检查网关地址是否拼写正确</source>
        <translation>Address not found: check the spelling of the gateway address</translation>
    </message>
    <message>
        <source>连接超时：网关没有应答，请检查地址、端口和网络</source>
        <translation>Connection timed out: the gateway did not answer; check the address, port and network</translation>
    </message>
    <message>
        <source>TLS 证书未通过验证，连接已被拒绝：请确认网关的证书，或检查加密连接 (TLS) 设置</source>
        <translation>The TLS certificate did not pass verification and the connection was refused: check the gateway's certificate or the encrypted connection (TLS) setting</translation>
    </message>
    <message>
        <source>连接被对方关闭：该端口上可能不是 OpenClaw 网关，请检查端口和加密连接 (TLS) 设置</source>
        <translation>The other side closed the connection: this port may not be an OpenClaw gateway; check the port and the encrypted connection (TLS) setting</translation>
    </message>
    <message>
        <source>密码不正确：网关拒绝了这个密码，请检查后重试</source>
        <translation>Wrong password: the gateway refused this password; check it and try again</translation>
    </message>
    <message>
        <source>访问令牌不正确：网关拒绝了这个令牌，请检查后重试</source>
        <translation>Wrong access token: the gateway refused this token; check it and try again</translation>
    </message>
</context>
<context>
    <name>ConnectionBanner</name>
    <message>
        <source>：</source>
        <translation>: </translation>
    </message>
    <message>
        <source>正在重连</source>
        <translation>Reconnecting</translation>
    </message>
    <message>
        <source>连接失败</source>
        <translation>Connection failed</translation>
    </message>
    <message>
        <source>重试</source>
        <translation>Retry</translation>
    </message>
</context>
<context>
    <name>CrashReportOffer</name>
    <message>
        <source>KelvarDesk 上次没有正常退出</source>
        <translation>KelvarDesk did not exit normally last time</translation>
    </message>
    <message>
        <source>可以导出一份诊断信息（日志、版本和系统信息，不含令牌和密码），发给开发者帮助查明原因。</source>
        <translation>You can export diagnostics (logs, versions and system details, without tokens or passwords) and send them to the developers to help find the cause.</translation>
    </message>
    <message>
        <source>暂不导出</source>
        <translation>Not now</translation>
    </message>
    <message>
        <source>导出诊断信息</source>
        <translation>Export diagnostics</translation>
    </message>
</context>
<context>
    <name>CronEditScreen</name>
    <message>
        <source>编辑任务</source>
        <translation>Edit job</translation>
    </message>
    <message>
        <source>新建任务</source>
        <translation>New job</translation>
    </message>
    <message>
        <source>设置</source>
        <translation>Settings</translation>
    </message>
    <message>
        <source>运行历史</source>
        <translation>Run history</translation>
    </message>
    <message>
        <source>已启用</source>
        <translation>Enabled</translation>
    </message>
    <message>
        <source>已关闭</source>
        <translation>Off</translation>
    </message>
    <message>
        <source>名称</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>给任务起个名字</source>
        <translation>Name the job</translation>
    </message>
    <message>
        <source>提示词</source>
        <translation>Prompt</translation>
    </message>
    <message>
        <source>模型</source>
        <translation>Model</translation>
    </message>
    <message>
        <source>间隔</source>
        <translation>Interval</translation>
    </message>
    <message>
        <source>单次</source>
        <translation>Once</translation>
    </message>
    <message>
        <source>数值</source>
        <translation>Value</translation>
    </message>
    <message>
        <source>单位</source>
        <translation>Unit</translation>
    </message>
    <message>
        <source>Cron 表达式</source>
        <translation>Cron expression</translation>
    </message>
    <message>
        <source>时区</source>
        <translation>Time zone</translation>
    </message>
    <message>
        <source>运行时间</source>
        <translation>Run at</translation>
    </message>
    <message>
        <source>在 %1 运行一次</source>
        <translation>Runs once at %1</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>保存更改</source>
        <translation>Save changes</translation>
    </message>
    <message>
        <source>创建任务</source>
        <translation>Create job</translation>
    </message>
    <message>
        <source>暂无运行记录</source>
        <translation>No runs yet</translation>
    </message>
    <message>
        <source>任务保存后，这里会显示每次执行的时间与结果。</source>
        <translation>Once the job is saved, each run's time and result are shown here.</translation>
    </message>
    <message>
        <source>暂无运行记录。任务运行后，这里会显示每次执行的时间与结果。</source>
        <translation>No runs yet. Once the job runs, each run's time and result are shown here.</translation>
    </message>
</context>
<context>
    <name>CronEditViewModel</name>
    <message>
        <source>即将运行</source>
        <translation>Runs soon</translation>
    </message>
    <message>
        <source>%1秒后</source>
        <translation>in %1 s</translation>
    </message>
    <message>
        <source>%1分钟后</source>
        <translation>in %1 min</translation>
    </message>
    <message>
        <source>%1天后</source>
        <translation>in %1 days</translation>
    </message>
    <message>
        <source>%1小时后</source>
        <translation>in %1 h</translation>
    </message>
    <message>
        <source>下次 %1</source>
        <translation>Next %1</translation>
    </message>
    <message>
        <source>请输入名称</source>
        <translation>Enter a name</translation>
    </message>
    <message>
        <source>请输入提示词</source>
        <translation>Enter a prompt</translation>
    </message>
    <message>
        <source>请输入间隔</source>
        <translation>Enter an interval</translation>
    </message>
    <message>
        <source>请输入表达式</source>
        <translation>Enter an expression</translation>
    </message>
    <message>
        <source>请选择运行时间</source>
        <translation>Choose when to run</translation>
    </message>
    <message>
        <source>任务已保存</source>
        <translation>Job saved</translation>
    </message>
    <message>
        <source>任务已创建</source>
        <translation>Job created</translation>
    </message>
    <message>
        <source>保存失败</source>
        <translation>Saving failed</translation>
    </message>
    <message>
        <source>默认</source>
        <translation>Default</translation>
    </message>
    <message>
        <source>秒</source>
        <translation>seconds</translation>
    </message>
    <message>
        <source>分</source>
        <translation>minutes</translation>
    </message>
    <message>
        <source>时</source>
        <translation>hours</translation>
    </message>
    <message>
        <source>天</source>
        <translation>days</translation>
    </message>
</context>
<context>
    <name>CronFormat</name>
    <message>
        <source>0秒</source>
        <translation>0 s</translation>
    </message>
    <message>
        <source>%1天</source>
        <translation>%1 days</translation>
    </message>
    <message>
        <source>%1小时</source>
        <translation>%1 h</translation>
    </message>
    <message>
        <source>%1分钟</source>
        <translation>%1 min</translation>
    </message>
    <message>
        <source>%1秒</source>
        <translation>%1 s</translation>
    </message>
    <message>
        <source>%1毫秒</source>
        <translation>%1 ms</translation>
    </message>
</context>
<context>
    <name>CronJobCard</name>
    <message>
        <source>立即运行</source>
        <translation>Run now</translation>
    </message>
</context>
<context>
    <name>CronScreen</name>
    <message>
        <source>%1 已触发运行</source>
        <translation>%1 started</translation>
    </message>
    <message>
        <source>运行失败</source>
        <translation>Run failed</translation>
    </message>
    <message>
        <source>%1 已删除</source>
        <translation>%1 deleted</translation>
    </message>
    <message>
        <source>删除失败</source>
        <translation>Deleting failed</translation>
    </message>
    <message>
        <source>打开侧边栏</source>
        <translation>Open sidebar</translation>
    </message>
    <message>
        <source>定时任务</source>
        <translation>Scheduled jobs</translation>
    </message>
    <message>
        <source>新建任务</source>
        <translation>New job</translation>
    </message>
    <message>
        <source>任务列表加载失败</source>
        <translation>The job list could not be loaded</translation>
    </message>
    <message>
        <source>重试</source>
        <translation>Retry</translation>
    </message>
    <message>
        <source>暂无定时任务</source>
        <translation>No scheduled jobs</translation>
    </message>
    <message>
        <source>点击右上角「+」新建一个任务。</source>
        <translation>Click “+” at the top right to create a job.</translation>
    </message>
    <message>
        <source>松开刷新</source>
        <translation>Release to refresh</translation>
    </message>
    <message>
        <source>下拉刷新</source>
        <translation>Pull to refresh</translation>
    </message>
    <message>
        <source>删除</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>确认删除</source>
        <translation>Confirm deletion</translation>
    </message>
    <message>
        <source>确认删除 %1 吗？</source>
        <translation>Delete %1?</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>CronViewModel</name>
    <message>
        <source>耗时 </source>
        <translation>took </translation>
    </message>
</context>
<context>
    <name>CustomComposer</name>
    <message>
        <source>添加附件</source>
        <translation>Add attachment</translation>
    </message>
    <message>
        <source>说点什么...</source>
        <translation>Say something...</translation>
    </message>
    <message>
        <source>消息</source>
        <translation>Message</translation>
    </message>
    <message>
        <source>打断</source>
        <translation>Stop</translation>
    </message>
    <message>
        <source>发送</source>
        <translation>Send</translation>
    </message>
    <message>
        <source>切换键盘输入</source>
        <translation>Switch to keyboard</translation>
    </message>
    <message>
        <source>语音输入</source>
        <translation>Voice input</translation>
    </message>
    <message>
        <source>松开鼠标，把文件路径插入输入框</source>
        <translation>Release to insert the file path into the message</translation>
    </message>
</context>
<context>
    <name>DatabaseErrorScreen</name>
    <message>
        <source>Kelvar助手</source>
        <translation>Kelvar Assistant</translation>
    </message>
    <message>
        <source>无法打开本地数据库</source>
        <translation>Cannot open the local database</translation>
    </message>
    <message>
        <source>文件位置</source>
        <translation>File location</translation>
    </message>
    <message>
        <source>详细信息</source>
        <translation>Details</translation>
    </message>
    <message>
        <source>保存的网关和设备身份都在这个文件里。程序不会覆盖或删除它：“移到一旁并重新开始”会把它改名后留在同一文件夹，再用一个新的空数据库启动。</source>
        <translation>Your saved gateways and device identity are in this file. The program never overwrites or deletes it: “Move aside and start over” renames it, leaves it in the same folder, and starts with a new empty database.</translation>
    </message>
    <message>
        <source>移到一旁并重新开始</source>
        <translation>Move aside and start over</translation>
    </message>
    <message>
        <source>重试</source>
        <translation>Retry</translation>
    </message>
    <message>
        <source>退出</source>
        <translation>Quit</translation>
    </message>
</context>
<context>
    <name>DatabaseErrorViewModel</name>
    <message>
        <source>无法移走文件：</source>
        <translation>Cannot move the file: </translation>
    </message>
    <message>
        <source>文件已移到 %1，但新的数据库也无法打开。</source>
        <translation>The file was moved to %1, but the new database cannot be opened either.</translation>
    </message>
    <message>
        <source>仍然无法打开。</source>
        <translation>Still cannot be opened.</translation>
    </message>
    <message>
        <source>数据库文件已损坏，无法读取。</source>
        <translation>The database file is damaged and cannot be read.</translation>
    </message>
    <message>
        <source>数据库文件里的表与本程序保存的不一致，它可能来自其他程序或其他版本。</source>
        <translation>The tables in the database file do not match what this program saves; it may come from another program or version.</translation>
    </message>
    <message>
        <source>无法创建或写入数据库文件：磁盘空间可能不足，或没有写入权限。</source>
        <translation>Cannot create or write the database file: the disk may be full, or writing is not allowed.</translation>
    </message>
</context>
<context>
    <name>DatePickerDialog</name>
    <message>
        <source>选择日期</source>
        <translation>Choose a date</translation>
    </message>
    <message>
        <source>上个月</source>
        <translation>Previous month</translation>
    </message>
    <message>
        <source>%1年%2月</source>
        <translation>%2/%1</translation>
    </message>
    <message>
        <source>下个月</source>
        <translation>Next month</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>DesktopIntegration</name>
    <message>
        <source>打开主窗口</source>
        <translation>Open main window</translation>
    </message>
    <message>
        <source>新建会话</source>
        <translation>New session</translation>
    </message>
    <message>
        <source>暂停通知</source>
        <translation>Pause notifications</translation>
    </message>
    <message>
        <source>退出</source>
        <translation>Quit</translation>
    </message>
    <message>
        <source>Kelvar助手 · %1 项等待处理</source>
        <translation>Kelvar Assistant · %1 waiting</translation>
    </message>
    <message>
        <source>Kelvar助手</source>
        <translation>Kelvar Assistant</translation>
    </message>
</context>
<context>
    <name>DiagnosticsExportDialog</name>
    <message>
        <source>导出诊断信息</source>
        <translation>Export diagnostics</translation>
    </message>
    <message>
        <source>ZIP 压缩包 (*.zip)</source>
        <translation>ZIP archive (*.zip)</translation>
    </message>
</context>
<context>
    <name>DiagnosticsViewModel</name>
    <message>
        <source>诊断信息已导出到 %1</source>
        <translation>Diagnostics exported to %1</translation>
    </message>
    <message>
        <source>诊断信息导出失败，请换一个位置再试</source>
        <translation>Exporting diagnostics failed; try another place</translation>
    </message>
    <message>
        <source>无法打开日志文件夹：%1</source>
        <translation>Cannot open the log folder: %1</translation>
    </message>
</context>
<context>
    <name>EdgeTTSClient</name>
    <message>
        <source>朗读服务没有返回音频，请检查音色 %1</source>
        <translation>The read-aloud service returned no audio; check the voice %1</translation>
    </message>
    <message>
        <source>连接已断开</source>
        <translation>Disconnected</translation>
    </message>
    <message>
        <source>朗读服务出错（HTTP %1）</source>
        <translation>The read-aloud service failed (HTTP %1)</translation>
    </message>
    <message>
        <source>音色无效：%1</source>
        <translation>Invalid voice: %1</translation>
    </message>
    <message>
        <source>音色 %1 不支持语言 %2</source>
        <translation>The voice %1 does not speak %2</translation>
    </message>
    <message>
        <source>朗读服务的音色列表无法读取</source>
        <translation>The read-aloud service's voice list cannot be read</translation>
    </message>
    <message>
        <source>无法连接朗读服务：%1</source>
        <translation>Cannot reach the read-aloud service: %1</translation>
    </message>
    <message>
        <source>朗读服务拒绝了请求（403）</source>
        <translation>The read-aloud service refused the request (403)</translation>
    </message>
    <message>
        <source>朗读服务没有及时回应</source>
        <translation>The read-aloud service did not answer in time</translation>
    </message>
</context>
<context>
    <name>EdgeTTSUtil</name>
    <message>
        <source>合成失败：未知错误</source>
        <translation>Synthesis failed: unknown error</translation>
    </message>
    <message>
        <source>无法写入临时音频文件：%1</source>
        <translation>Cannot write the temporary audio file: %1</translation>
    </message>
    <message>
        <source>未知错误</source>
        <translation>Unknown error</translation>
    </message>
    <message>
        <source>合成文本为空。</source>
        <translation>The text to speak is empty.</translation>
    </message>
</context>
<context>
    <name>ExecApprovalDialog</name>
    <message>
        <source>智能体请求执行命令</source>
        <translation>The agent asks to run a command</translation>
    </message>
    <message>
        <source>它要在网关所在的主机上运行下面这条命令，请确认后再放行。</source>
        <translation>It wants to run the command below on the gateway's host. Check it before you allow it.</translation>
    </message>
    <message>
        <source>复制命令</source>
        <translation>Copy command</translation>
    </message>
    <message>
        <source>智能体</source>
        <translation>Agent</translation>
    </message>
    <message>
        <source>会话</source>
        <translation>Session</translation>
    </message>
    <message>
        <source>工作目录</source>
        <translation>Working directory</translation>
    </message>
    <message>
        <source>剩余时间</source>
        <translation>Time left</translation>
    </message>
    <message>
        <source>之后还有 %1 条请求等待审批</source>
        <translation>%1 more requests wait for approval</translation>
    </message>
    <message>
        <source>拒绝</source>
        <translation>Deny</translation>
    </message>
    <message>
        <source>总是允许</source>
        <translation>Always allow</translation>
    </message>
    <message>
        <source>允许一次</source>
        <translation>Allow once</translation>
    </message>
</context>
<context>
    <name>ExecApprovalViewModel</name>
    <message>
        <source>命令已复制</source>
        <translation>Command copied</translation>
    </message>
    <message>
        <source>命令中有 %1 个控制字符或双向文本控制字符，已显示为 ⟨U+…⟩ 标记：它们会让命令看起来与实际运行的不同。</source>
        <translation>The command holds %1 control or bidirectional-text control characters, shown as ⟨U+…⟩ marks: they make a command look different from what runs.</translation>
    </message>
    <message>
        <source>命令很长（%1 行，%2 个字符），请滚动查看全部内容后再决定。</source>
        <translation>The command is long (%1 lines, %2 characters); scroll through all of it before you decide.</translation>
    </message>
</context>
<context>
    <name>FreedesktopNotifier</name>
    <message>
        <source>打开</source>
        <translation>Open</translation>
    </message>
</context>
<context>
    <name>GatewayAddressInput</name>
    <message>
        <source>请输入地址</source>
        <translation>Enter an address</translation>
    </message>
    <message>
        <source>无效地址：请填写主机名、IP 地址，或以 ws:// 或 wss:// 开头的完整地址</source>
        <translation>Invalid address: enter a host name, an IP address, or a full address starting with ws:// or wss://</translation>
    </message>
    <message>
        <source>只支持以 ws:// 或 wss:// 开头的地址</source>
        <translation>Only addresses starting with ws:// or wss:// are supported</translation>
    </message>
    <message>
        <source>地址中不要带端口，请填在“端口”一栏</source>
        <translation>Leave the port out of the address; put it in the “Port” field</translation>
    </message>
    <message>
        <source>地址不能带路径、参数或 # 片段</source>
        <translation>The address cannot have a path, query or # fragment</translation>
    </message>
</context>
<context>
    <name>GatewayClawHubInstallReview</name>
    <message>
        <source>未知发布者</source>
        <translation>Unknown publisher</translation>
    </message>
</context>
<context>
    <name>GatewayPairingScreen</name>
    <message>
        <source>授权命令已复制</source>
        <translation>Approval command copied</translation>
    </message>
    <message>
        <source>正在配对网关</source>
        <translation>Pairing with the gateway</translation>
    </message>
    <message>
        <source>请在网关上批准此设备。
然后重试连接。</source>
        <translation>Approve this device on the gateway,
then retry the connection.</translation>
    </message>
    <message>
        <source>复制命令</source>
        <translation>Copy command</translation>
    </message>
    <message>
        <source>网关没有提供请求 ID：请在网关上运行 openclaw devices list 找到此设备的请求 ID，附加在上面的命令之后运行。</source>
        <translation>The gateway gave no request ID: run openclaw devices list on the gateway to find this device's request ID, and add it to the command above.</translation>
    </message>
    <message>
        <source>网关需要设备授权</source>
        <translation>The gateway needs to approve this device</translation>
    </message>
    <message>
        <source>在网关上运行授权命令</source>
        <translation>Run the approval command on the gateway</translation>
    </message>
    <message>
        <source>重试连接</source>
        <translation>Retry connection</translation>
    </message>
</context>
<context>
    <name>GatewayRepository</name>
    <message>
        <source>重连失败，请确认 OpenClaw Gateway 正在运行</source>
        <translation>Reconnecting failed; make sure the OpenClaw Gateway is running</translation>
    </message>
    <message>
        <source>正在重新连接网关…</source>
        <translation>Reconnecting to the gateway…</translation>
    </message>
    <message>
        <source>网关发来的消息超出其声明的大小上限，连接已断开，正在自动重连…</source>
        <translation>The gateway sent a message over its declared size limit; the connection was closed and is reconnecting…</translation>
    </message>
    <message>
        <source>与网关的连接已断开，正在自动重连…</source>
        <translation>The connection to the gateway was lost; reconnecting…</translation>
    </message>
</context>
<context>
    <name>GatewayRepositoryChat</name>
    <message>
        <source>尚未选择会话</source>
        <translation>No session chosen</translation>
    </message>
</context>
<context>
    <name>GatewayRepositoryCron</name>
    <message>
        <source>任务 ID 不能为空</source>
        <translation>The job ID cannot be empty</translation>
    </message>
    <message>
        <source>任务参数不能为空</source>
        <translation>The job parameters cannot be empty</translation>
    </message>
    <message>
        <source>更新内容不能为空</source>
        <translation>The update cannot be empty</translation>
    </message>
</context>
<context>
    <name>GatewayRepositorySessions</name>
    <message>
        <source>标签不能为空</source>
        <translation>The label cannot be empty</translation>
    </message>
    <message>
        <source>更新会话标签失败</source>
        <translation>Updating the session label failed</translation>
    </message>
</context>
<context>
    <name>GatewayRepositorySkills</name>
    <message>
        <source>当前网关不支持 ClawHub 技能搜索，请升级 Gateway 后重试</source>
        <translation>This gateway does not support searching ClawHub skills; upgrade the Gateway and try again</translation>
    </message>
    <message>
        <source>Skill 标识不能为空</source>
        <translation>The skill key cannot be empty</translation>
    </message>
    <message>
        <source>请先连接网关，再搜索 ClawHub 技能</source>
        <translation>Connect to a gateway before searching ClawHub skills</translation>
    </message>
    <message>
        <source>搜索 ClawHub 技能失败：</source>
        <translation>Searching ClawHub skills failed: </translation>
    </message>
    <message>
        <source>没有匹配的 ClawHub 技能</source>
        <translation>No matching ClawHub skills</translation>
    </message>
    <message>
        <source>请先连接网关，再查看 ClawHub 技能详情</source>
        <translation>Connect to a gateway before viewing ClawHub skill details</translation>
    </message>
    <message>
        <source>加载 %1 的 ClawHub 详情失败：</source>
        <translation>Loading the ClawHub details of %1 failed: </translation>
    </message>
    <message>
        <source>ClawHub 没有为 %1 返回可安装的版本</source>
        <translation>ClawHub returned no installable version of %1</translation>
    </message>
    <message>
        <source>请先连接网关，再安装 ClawHub 技能</source>
        <translation>Connect to a gateway before installing ClawHub skills</translation>
    </message>
    <message>
        <source>当前连接缺少 operator.admin 权限，无法安装 ClawHub 技能</source>
        <translation>This connection lacks the operator.admin scope and cannot install ClawHub skills</translation>
    </message>
    <message>
        <source>已安装 </source>
        <translation>Installed </translation>
    </message>
    <message>
        <source>已安装，但技能列表刷新失败，请下拉刷新</source>
        <translation>Installed, but refreshing the skill list failed; pull to refresh</translation>
    </message>
    <message>
        <source> 的安装结果未知。请重新连接、刷新技能列表后重试；网关会安全地接续仍在进行的同一次安装。</source>
        <translation>: the install's result is unknown. Reconnect, refresh the skill list and try again; the gateway safely resumes an install still in progress.</translation>
    </message>
    <message>
        <source>网关拒绝了这个 ClawHub 安装请求</source>
        <translation>The gateway refused this ClawHub install request</translation>
    </message>
    <message>
        <source>从 ClawHub 安装 %1 失败：</source>
        <translation>Installing %1 from ClawHub failed: </translation>
    </message>
</context>
<context>
    <name>GatewaySkill</name>
    <message>
        <source>缺少命令</source>
        <translation>Missing commands</translation>
    </message>
    <message>
        <source>缺少环境变量</source>
        <translation>Missing environment variables</translation>
    </message>
    <message>
        <source>缺少配置</source>
        <translation>Missing configuration</translation>
    </message>
    <message>
        <source>平台不支持</source>
        <translation>Platform not supported</translation>
    </message>
    <message>
        <source>、</source>
        <translation>, </translation>
    </message>
</context>
<context>
    <name>GatewayUploadLimits</name>
    <message>
        <source>%1过大（%2），网关允许的上限为 %3</source>
        <translation>%1 too large (%2); the gateway allows at most %3</translation>
    </message>
    <message>
        <source>图片</source>
        <translation>Image</translation>
    </message>
    <message>
        <source>文件</source>
        <translation>File</translation>
    </message>
    <message>
        <source>消息过大（约 %1），超出网关单条消息的上限 %2</source>
        <translation>The message is too large (about %1), over the gateway's limit of %2 per message</translation>
    </message>
</context>
<context>
    <name>HelpScreen</name>
    <message>
        <source>关于我们</source>
        <translation>About us</translation>
    </message>
    <message>
        <source>快速开始</source>
        <translation>Quick start</translation>
    </message>
    <message>
        <source>Openclaw安装指南</source>
        <translation>OpenClaw install guide</translation>
    </message>
    <message>
        <source>ComfyU指南</source>
        <translation>ComfyUI guide</translation>
    </message>
    <message>
        <source>开发指南</source>
        <translation>Developer guide</translation>
    </message>
    <message>
        <source>常见问题</source>
        <translation>FAQ</translation>
    </message>
    <message>
        <source>使用指南</source>
        <translation>User guide</translation>
    </message>
</context>
<context>
    <name>LaunchScreen</name>
    <message>
        <source>欢迎使用 KelvarDesk</source>
        <translation>Welcome to KelvarDesk</translation>
    </message>
    <message>
        <source>将此设备变成安全的 OpenClaw 节点，
用于聊天、语音、摄像头和设备工具。</source>
        <translation>Turn this device into a secure OpenClaw node
for chat, voice, camera and device tools.</translation>
    </message>
    <message>
        <source>连接到你的网关</source>
        <translation>Connect to your gateway</translation>
    </message>
    <message>
        <source>在手机上使用 OpenClaw</source>
        <translation>Use OpenClaw on your phone</translation>
    </message>
    <message>
        <source>安全提示</source>
        <translation>Security notice</translation>
    </message>
    <message>
        <source>已连接的 OpenClaw 代理可以使用你启用的设备功能。请仅在你信任所连接的网关和代理时继续。</source>
        <translation>A connected OpenClaw agent can use the device features you enable. Continue only if you trust the gateway and agents you connect to.</translation>
    </message>
    <message>
        <source>继续</source>
        <translation>Continue</translation>
    </message>
</context>
<context>
    <name>Live2dScreen</name>
    <message>
        <source>形象</source>
        <translation>Avatar</translation>
    </message>
</context>
<context>
    <name>LocalGatewayRepository</name>
    <message>
        <source>开始安装...</source>
        <translation>Starting the install...</translation>
    </message>
    <message>
        <source>OpenClaw 安装失败（exit code %1）</source>
        <translation>Installing OpenClaw failed (exit code %1)</translation>
    </message>
    <message>
        <source>安装命令已结束，但 openclaw --version 未能成功执行。请检查上方 npm 输出中的错误或 allow-scripts 提示。</source>
        <translation>The install command ended, but openclaw --version did not run. Look for errors or allow-scripts hints in the npm output above.</translation>
    </message>
    <message>
        <source>OpenClaw 安装后验证失败</source>
        <translation>OpenClaw failed its check after installing</translation>
    </message>
    <message>
        <source> 安装成功！</source>
        <translation> installed!</translation>
    </message>
    <message>
        <source>OpenClaw 网关启动失败（exit code %1）</source>
        <translation>Starting the OpenClaw gateway failed (exit code %1)</translation>
    </message>
</context>
<context>
    <name>LocalGatewayServiceImpl</name>
    <message>
        <source>未找到可执行的 </source>
        <translation>No executable found: </translation>
    </message>
    <message>
        <source>正在启动 OpenClaw 网关...</source>
        <translation>Starting the OpenClaw gateway...</translation>
    </message>
    <message>
        <source>网关启动失败：</source>
        <translation>Starting the gateway failed: </translation>
    </message>
    <message>
        <source>网关启动失败（exit code %1），CLI 输出中未识别到具体原因</source>
        <translation>Starting the gateway failed (exit code %1); the CLI output names no cause</translation>
    </message>
    <message>
        <source>未找到 OpenClaw 配置文件，且无法读取 gateway token: </source>
        <translation>No OpenClaw configuration file found, and the gateway token cannot be read: </translation>
    </message>
    <message>
        <source>OpenClaw 配置中未找到 gateway token/password</source>
        <translation>No gateway token/password in the OpenClaw configuration</translation>
    </message>
</context>
<context>
    <name>Main</name>
    <message>
        <source>Kelvar助手</source>
        <translation>Kelvar Assistant</translation>
    </message>
</context>
<context>
    <name>MarkdownBlock</name>
    <message>
        <source>复制</source>
        <translation>Copy</translation>
    </message>
</context>
<context>
    <name>MediaFetcher</name>
    <message>
        <source>已拒绝加载：不是公开的 https 地址</source>
        <translation>Not loaded: not a public https address</translation>
    </message>
    <message>
        <source>已拒绝加载：重定向到了不是公开的 https 地址</source>
        <translation>Not loaded: redirected to an address that is not public https</translation>
    </message>
    <message>
        <source>已拒绝加载：超过 %1 MB</source>
        <translation>Not loaded: over %1 MB</translation>
    </message>
    <message>
        <source>加载已取消</source>
        <translation>Loading cancelled</translation>
    </message>
    <message>
        <source>加载失败：HTTP %1</source>
        <translation>Loading failed: HTTP %1</translation>
    </message>
    <message>
        <source>加载失败：无法连接</source>
        <translation>Loading failed: cannot connect</translation>
    </message>
    <message>
        <source>网关未给出此附件的下载编号，无法下载</source>
        <translation>The gateway gave no download ID for this attachment; it cannot be downloaded</translation>
    </message>
    <message>
        <source>下载附件失败：%1</source>
        <translation>Downloading the attachment failed: %1</translation>
    </message>
    <message>
        <source>网关没有给出此附件的内容</source>
        <translation>The gateway gave no content for this attachment</translation>
    </message>
</context>
<context>
    <name>MediaOpener</name>
    <message>
        <source>已拒绝打开不安全的链接：</source>
        <translation>Refused to open an unsafe link: </translation>
    </message>
    <message>
        <source>打开失败：</source>
        <translation>Opening failed: </translation>
    </message>
    <message>
        <source>网关返回 HTTP %1</source>
        <translation>The gateway returned HTTP %1</translation>
    </message>
    <message>
        <source>无法下载文件</source>
        <translation>Cannot download the file</translation>
    </message>
    <message>
        <source>已拒绝打开此类文件：</source>
        <translation>Refused to open this kind of file: </translation>
    </message>
    <message>
        <source>打开失败：无法保存文件</source>
        <translation>Opening failed: cannot save the file</translation>
    </message>
    <message>
        <source>无法打开：</source>
        <translation>Cannot open: </translation>
    </message>
</context>
<context>
    <name>MicDeviceDialog</name>
    <message>
        <source>麦克风无法使用</source>
        <translation>The microphone cannot be used</translation>
    </message>
    <message>
        <source>没有收到麦克风音频。可能是系统未允许桌面应用使用麦克风，也可能是麦克风被其他程序占用或设备异常。</source>
        <translation>No audio came from the microphone. The system may not allow desktop apps to use it, or another program holds it, or the device has a fault.</translation>
    </message>
    <message>
        <source>知道了</source>
        <translation>Got it</translation>
    </message>
    <message>
        <source>跳到设置</source>
        <translation>Go to settings</translation>
    </message>
</context>
<context>
    <name>ModelListScreen</name>
    <message>
        <source>模型已删除</source>
        <translation>Model deleted</translation>
    </message>
    <message>
        <source>删除失败：%1</source>
        <translation>Deleting failed: %1</translation>
    </message>
    <message>
        <source>模型已保存</source>
        <translation>Model saved</translation>
    </message>
    <message>
        <source>保存失败：%1</source>
        <translation>Saving failed: %1</translation>
    </message>
    <message>
        <source>模型</source>
        <translation>Model</translation>
    </message>
    <message>
        <source>关闭</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>读取模型失败</source>
        <translation>Reading the models failed</translation>
    </message>
    <message>
        <source>自定义模型</source>
        <translation>Custom models</translation>
    </message>
    <message>
        <source>本地配置文件</source>
        <translation>Local configuration file</translation>
    </message>
    <message>
        <source>管理写入 %1 的本地模型配置。</source>
        <translation>Manage the local model settings written to %1.</translation>
    </message>
    <message>
        <source>添加模型</source>
        <translation>Add model</translation>
    </message>
    <message>
        <source>已保存模型</source>
        <translation>Saved models</translation>
    </message>
    <message>
        <source>暂未读取到模型配置</source>
        <translation>No model settings read yet</translation>
    </message>
    <message>
        <source>编辑模型</source>
        <translation>Edit model</translation>
    </message>
    <message>
        <source>删除模型</source>
        <translation>Delete model</translation>
    </message>
    <message>
        <source>删除模型？</source>
        <translation>Delete the model?</translation>
    </message>
    <message>
        <source>确定删除“%1”吗？</source>
        <translation>Delete “%1”?</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>删除</source>
        <translation>Delete</translation>
    </message>
</context>
<context>
    <name>ModelListViewModel</name>
    <message>
        <source>深度求索 (DeepSeek)</source>
        <translation>DeepSeek</translation>
    </message>
    <message>
        <source>通义千问 (Qwen)</source>
        <translation>Qwen</translation>
    </message>
    <message>
        <source>月之暗面 (Moonshot)</source>
        <translation>Moonshot</translation>
    </message>
</context>
<context>
    <name>MySnackBar</name>
    <message>
        <source>关闭</source>
        <translation>Close</translation>
    </message>
</context>
<context>
    <name>NotificationSettingScreen</name>
    <message>
        <source>通知</source>
        <translation>Notifications</translation>
    </message>
    <message>
        <source>回复完成</source>
        <translation>Reply finished</translation>
    </message>
    <message>
        <source>标题为会话名称，内容为回复的第一行</source>
        <translation>Titled with the session's name, showing the reply's first line</translation>
    </message>
    <message>
        <source>命令等待批准</source>
        <translation>A command awaits approval</translation>
    </message>
    <message>
        <source>智能体提问</source>
        <translation>The agent asks a question</translation>
    </message>
    <message>
        <source>定时任务失败</source>
        <translation>Scheduled job failed</translation>
    </message>
    <message>
        <source>网关连接断开超过一分钟</source>
        <translation>Gateway disconnected for more than a minute</translation>
    </message>
    <message>
        <source>不显示内容</source>
        <translation>Hide content</translation>
    </message>
    <message>
        <source>不显示会话名称、回复和命令</source>
        <translation>No session names, replies or commands</translation>
    </message>
    <message>
        <source>免打扰时段</source>
        <translation>Quiet hours</translation>
    </message>
    <message>
        <source>此时段内不显示通知</source>
        <translation>No notifications during these hours</translation>
    </message>
    <message>
        <source>开始</source>
        <translation>Start</translation>
    </message>
    <message>
        <source>免打扰开始时间</source>
        <translation>Quiet hours start</translation>
    </message>
    <message>
        <source>结束</source>
        <translation>End</translation>
    </message>
    <message>
        <source>免打扰结束时间</source>
        <translation>Quiet hours end</translation>
    </message>
    <message>
        <source>关闭窗口时最小化到托盘</source>
        <translation>Minimise to the tray when the window closes</translation>
    </message>
    <message>
        <source>应用和网关连接保持运行，从托盘菜单退出</source>
        <translation>The app and its gateway connection keep running; quit from the tray menu</translation>
    </message>
</context>
<context>
    <name>OpenClawConfigFile</name>
    <message>
        <source>无法读取 OpenClaw 配置文件：</source>
        <translation>Cannot read the OpenClaw configuration file: </translation>
    </message>
    <message>
        <source>OpenClaw 配置文件格式不正确</source>
        <translation>The OpenClaw configuration file is malformed</translation>
    </message>
    <message>
        <source>OpenClaw 配置文件正在被其他程序修改，请稍后重试</source>
        <translation>Another program is changing the OpenClaw configuration file; try again later</translation>
    </message>
    <message>
        <source>无法写入 OpenClaw 配置文件：</source>
        <translation>Cannot write the OpenClaw configuration file: </translation>
    </message>
</context>
<context>
    <name>OpenClawInstallerServiceImpl</name>
    <message>
        <source>Node.js 下载失败，请检查网络</source>
        <translation>Downloading Node.js failed; check the network</translation>
    </message>
    <message>
        <source>检测到本地 Node: </source>
        <translation>Found the private Node: </translation>
    </message>
    <message>
        <source>检测到系统 Node: </source>
        <translation>Found the system Node: </translation>
    </message>
    <message>
        <source>未检测到 Node.js，正在从国内镜像下载...</source>
        <translation>Node.js not found; downloading it from a mirror in China...</translation>
    </message>
    <message>
        <source>正在下载 Node.js (</source>
        <translation>Downloading Node.js (</translation>
    </message>
    <message>
        <source>Node.js 安装包校验失败（SHA-256 不符），已删除</source>
        <translation>The Node.js package failed its check (SHA-256 mismatch) and was deleted</translation>
    </message>
    <message>
        <source>下载完成，正在解压...</source>
        <translation>Downloaded; unpacking...</translation>
    </message>
    <message>
        <source>Node.js 解压失败</source>
        <translation>Unpacking Node.js failed</translation>
    </message>
    <message>
        <source>Node.js 安装失败：%1 中未找到 %2</source>
        <translation>Installing Node.js failed: %2 not found in %1</translation>
    </message>
    <message>
        <source>Node.js 安装失败：未找到 </source>
        <translation>Installing Node.js failed: not found: </translation>
    </message>
    <message>
        <source>Node.js 安装完成: </source>
        <translation>Node.js installed: </translation>
    </message>
    <message>
        <source>未找到与当前 Node 对应的 </source>
        <translation>Not found for this Node: </translation>
    </message>
    <message>
        <source>正在通过 npm 安装 OpenClaw（国内镜像）...</source>
        <translation>Installing OpenClaw with npm (mirror in China)...</translation>
    </message>
    <message>
        <source>检测到 npm </source>
        <translation>Found npm </translation>
    </message>
    <message>
        <source>，已授权 OpenClaw 安装所需的生命周期脚本。</source>
        <translation>; the lifecycle scripts OpenClaw's install needs are allowed.</translation>
    </message>
    <message>
        <source>无法读取 npm 版本，将按当前 npm 默认策略安装。</source>
        <translation>Cannot read the npm version; installing with npm's default policy.</translation>
    </message>
</context>
<context>
    <name>OpenClawModel</name>
    <message>
        <source>深度求索</source>
        <translation>DeepSeek</translation>
    </message>
    <message>
        <source>通义千问</source>
        <translation>Qwen</translation>
    </message>
    <message>
        <source>月之暗面</source>
        <translation>Moonshot</translation>
    </message>
    <message>
        <source>推理</source>
        <translation>Reasoning</translation>
    </message>
    <message>
        <source>视觉</source>
        <translation>Vision</translation>
    </message>
    <message>
        <source>文本</source>
        <translation>Text</translation>
    </message>
</context>
<context>
    <name>PosixLocalGatewayService</name>
    <message>
        <source>未能通过系统服务启动网关，改为在后台直接运行...</source>
        <translation>The gateway could not start as a system service; running it in the background instead...</translation>
    </message>
    <message>
        <source>网关已在后台运行（进程 %1），日志：%2</source>
        <translation>The gateway runs in the background (process %1), log: %2</translation>
    </message>
</context>
<context>
    <name>PosixOpenClawInstallerService</name>
    <message>
        <source>压缩包</source>
        <translation>Archive</translation>
    </message>
</context>
<context>
    <name>ProgressOverlay</name>
    <message>
        <source>请稍候</source>
        <translation>Please wait</translation>
    </message>
</context>
<context>
    <name>QrCodeScreen</name>
    <message>
        <source>打开侧边栏</source>
        <translation>Open sidebar</translation>
    </message>
    <message>
        <source>配对设备</source>
        <translation>Pair a device</translation>
    </message>
    <message>
        <source>KelvarDesk APP在扫码后会自动连接。</source>
        <translation>The KelvarDesk app connects by itself once it scans the code.</translation>
    </message>
    <message>
        <source>获取应用</source>
        <translation>Get the app</translation>
    </message>
    <message>
        <source>设置类型</source>
        <translation>Access</translation>
    </message>
    <message>
        <source>完整访问</source>
        <translation>Full access</translation>
    </message>
    <message>
        <source>受限访问</source>
        <translation>Limited access</translation>
    </message>
    <message>
        <source>配对二维码</source>
        <translation>Pairing QR code</translation>
    </message>
    <message>
        <source>创建中...</source>
        <translation>Creating...</translation>
    </message>
    <message>
        <source>刷新配对码</source>
        <translation>Refresh pairing code</translation>
    </message>
    <message>
        <source>创建配对码</source>
        <translation>Create pairing code</translation>
    </message>
</context>
<context>
    <name>QrCodeViewModel</name>
    <message>
        <source>无法打开：</source>
        <translation>Cannot open: </translation>
    </message>
    <message>
        <source>打开失败：</source>
        <translation>Opening failed: </translation>
    </message>
    <message>
        <source>创建失败</source>
        <translation>Creating failed</translation>
    </message>
    <message>
        <source>未知错误</source>
        <translation>Unknown error</translation>
    </message>
    <message>
        <source>网关未返回配对码</source>
        <translation>The gateway returned no pairing code</translation>
    </message>
    <message>
        <source>配对码已过期</source>
        <translation>The pairing code has expired</translation>
    </message>
    <message>
        <source>请点击下方「刷新配对码」重新生成</source>
        <translation>Click “Refresh pairing code” below to make a new one</translation>
    </message>
    <message>
        <source>请改用配对码文本导入</source>
        <translation>Import the pairing code as text instead</translation>
    </message>
    <message>
        <source>无效的配对码格式</source>
        <translation>Invalid pairing code format</translation>
    </message>
    <message>
        <source>有效期剩余 </source>
        <translation>Valid for </translation>
    </message>
    <message>
        <source>当前连接权限不足：生成配对码需要 </source>
        <translation>This connection lacks the rights: creating a pairing code needs </translation>
    </message>
    <message>
        <source>、</source>
        <translation>, </translation>
    </message>
    <message>
        <source>（缺少 </source>
        <translation> (missing </translation>
    </message>
    <message>
        <source>）。请改用具备完整访问的服务器配置重新连接后再试。</source>
        <translation>). Reconnect with a server setup that has full access and try again.</translation>
    </message>
    <message>
        <source>当前连接权限不足：生成配对码需要 operator.admin。请改用具备完整访问的服务器配置重新连接后再试。</source>
        <translation>This connection lacks the rights: creating a pairing code needs operator.admin. Reconnect with a server setup that has full access and try again.</translation>
    </message>
    <message>
        <source>生成配对码失败：</source>
        <translation>Creating the pairing code failed: </translation>
    </message>
    <message>
        <source>%1 分 %2 秒</source>
        <translation>%1 min %2 s</translation>
    </message>
</context>
<context>
    <name>QrScanScreen</name>
    <message>
        <source>扫描配对码</source>
        <translation>Scan pairing code</translation>
    </message>
    <message>
        <source>从图片识别</source>
        <translation>Read from an image</translation>
    </message>
    <message>
        <source>图片 (*.png *.jpg *.jpeg *.bmp *.gif *.webp)</source>
        <translation>Images (*.png *.jpg *.jpeg *.bmp *.gif *.webp)</translation>
    </message>
    <message>
        <source>未检测到摄像头</source>
        <translation>No camera found</translation>
    </message>
    <message>
        <source>可以从图片识别配对码，或复制配对码（图片或文字）后从剪贴板粘贴。</source>
        <translation>You can read the pairing code from an image, or copy it (image or text) and paste it from the clipboard.</translation>
    </message>
    <message>
        <source>配对码已过期</source>
        <translation>The pairing code has expired</translation>
    </message>
    <message>
        <source>请在网关上重新生成后再扫描。</source>
        <translation>Make a new one on the gateway and scan again.</translation>
    </message>
    <message>
        <source>重新扫描</source>
        <translation>Scan again</translation>
    </message>
    <message>
        <source>从剪贴板粘贴</source>
        <translation>Paste from clipboard</translation>
    </message>
</context>
<context>
    <name>QrScanViewModel</name>
    <message>
        <source>无法读取图片：</source>
        <translation>Cannot read the image: </translation>
    </message>
    <message>
        <source>剪贴板中没有配对码</source>
        <translation>No pairing code on the clipboard</translation>
    </message>
    <message>
        <source>图片中未识别到二维码</source>
        <translation>No QR code found in the image</translation>
    </message>
    <message>
        <source>无效的配对码，未识别到网关配置</source>
        <translation>Invalid pairing code: no gateway settings found</translation>
    </message>
    <message>
        <source>无法连接到网关</source>
        <translation>Cannot connect to the gateway</translation>
    </message>
    <message>
        <source>这是节点主机（Node host）配对码，需要在电脑上执行 openclaw node run --pair 命令，本应用不能作为节点接入。</source>
        <translation>This is a node host pairing code: run openclaw node run --pair on a computer; this app cannot join as a node.</translation>
    </message>
    <message>
        <source>网关未返回 operator 设备授权令牌，无法建立聊天会话。</source>
        <translation>The gateway returned no operator device token; a chat session cannot be set up.</translation>
    </message>
    <message>
        <source>配对成功（%1）</source>
        <translation>Paired (%1)</translation>
    </message>
    <message>
        <source>配对失败：</source>
        <translation>Pairing failed: </translation>
    </message>
    <message>
        <source>未知错误</source>
        <translation>Unknown error</translation>
    </message>
    <message>
        <source>完整访问</source>
        <translation>Full access</translation>
    </message>
    <message>
        <source>受限访问</source>
        <translation>Limited access</translation>
    </message>
</context>
<context>
    <name>QuestionCard</name>
    <message>
        <source>第 %1/%2 题</source>
        <translation>Question %1/%2</translation>
    </message>
    <message>
        <source>之后还有 %1 个提问</source>
        <translation>%1 more questions after this</translation>
    </message>
    <message>
        <source>剩余 %1</source>
        <translation>%1 left</translation>
    </message>
    <message>
        <source>：</source>
        <translation>: </translation>
    </message>
    <message>
        <source>其他…</source>
        <translation>Other…</translation>
    </message>
    <message>
        <source>输入内容（不会显示）</source>
        <translation>Type it (it stays hidden)</translation>
    </message>
    <message>
        <source>输入你的回答</source>
        <translation>Type your answer</translation>
    </message>
    <message>
        <source>上一题</source>
        <translation>Previous</translation>
    </message>
    <message>
        <source>跳过</source>
        <translation>Skip</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>ServerCardFormat</name>
    <message>
        <source>刚刚</source>
        <translation>just now</translation>
    </message>
    <message>
        <source>%1分钟前</source>
        <translation>%1 min ago</translation>
    </message>
    <message>
        <source>%1小时前</source>
        <translation>%1 h ago</translation>
    </message>
    <message>
        <source>%1天前</source>
        <translation>%1 days ago</translation>
    </message>
    <message>
        <source>保存的密码无法读取，请重新输入</source>
        <translation>The saved password cannot be read; enter it again</translation>
    </message>
    <message>
        <source>保存的令牌无法读取，请重新输入</source>
        <translation>The saved token cannot be read; enter it again</translation>
    </message>
</context>
<context>
    <name>ServerEditScreen</name>
    <message>
        <source>配置网关</source>
        <translation>Gateway settings</translation>
    </message>
    <message>
        <source>基本信息</source>
        <translation>Basics</translation>
    </message>
    <message>
        <source>网关名称</source>
        <translation>Gateway name</translation>
    </message>
    <message>
        <source>给网关起个名字</source>
        <translation>Name the gateway</translation>
    </message>
    <message>
        <source>网关地址</source>
        <translation>Gateway address</translation>
    </message>
    <message>
        <source>例如: 192.168.1.100 或 gateway.example.com</source>
        <translation>e.g. 192.168.1.100 or gateway.example.com</translation>
    </message>
    <message>
        <source>端口</source>
        <translation>Port</translation>
    </message>
    <message>
        <source>加密连接 (TLS)</source>
        <translation>Encrypted connection (TLS)</translation>
    </message>
    <message>
        <source>云端网关建议开启</source>
        <translation>Recommended for cloud gateways</translation>
    </message>
    <message>
        <source>认证方式</source>
        <translation>Authentication</translation>
    </message>
    <message>
        <source>密码认证</source>
        <translation>Password</translation>
    </message>
    <message>
        <source>Token认证</source>
        <translation>Token</translation>
    </message>
    <message>
        <source>密码</source>
        <translation>Password</translation>
    </message>
    <message>
        <source>输入网关密码</source>
        <translation>Enter the gateway password</translation>
    </message>
    <message>
        <source>访问令牌</source>
        <translation>Access token</translation>
    </message>
    <message>
        <source>从openclaw.json获取</source>
        <translation>From openclaw.json</translation>
    </message>
    <message>
        <source>显示令牌</source>
        <translation>Show token</translation>
    </message>
    <message>
        <source>隐藏令牌</source>
        <translation>Hide token</translation>
    </message>
    <message>
        <source>使用密码连接到网关</source>
        <translation>Connect to the gateway with a password</translation>
    </message>
    <message>
        <source>使用长效 Token 连接到网关</source>
        <translation>Connect to the gateway with a long-lived token</translation>
    </message>
    <message>
        <source>连接成功</source>
        <translation>Connected</translation>
    </message>
    <message>
        <source>保存失败</source>
        <translation>Saving failed</translation>
    </message>
    <message>
        <source>连接失败</source>
        <translation>Connection failed</translation>
    </message>
    <message>
        <source>连接</source>
        <translation>Connect</translation>
    </message>
    <message>
        <source>网关已存在</source>
        <translation>The gateway already exists</translation>
    </message>
    <message>
        <source>已保存的网关「%1」使用相同的地址和端口。要打开它，还是仍然添加一个新的网关？</source>
        <translation>The saved gateway “%1” has the same address and port. Open it, or add a new gateway anyway?</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>仍然添加</source>
        <translation>Add anyway</translation>
    </message>
    <message>
        <source>打开已保存的</source>
        <translation>Open the saved one</translation>
    </message>
</context>
<context>
    <name>ServerEditViewModel</name>
    <message>
        <source>请输入名称</source>
        <translation>Enter a name</translation>
    </message>
    <message>
        <source>请输入端口</source>
        <translation>Enter a port</translation>
    </message>
    <message>
        <source>无效端口</source>
        <translation>Invalid port</translation>
    </message>
    <message>
        <source>请输入密码</source>
        <translation>Enter a password</translation>
    </message>
    <message>
        <source>请输入令牌</source>
        <translation>Enter a token</translation>
    </message>
    <message>
        <source>未知错误</source>
        <translation>Unknown error</translation>
    </message>
    <message>
        <source>网关已更新</source>
        <translation>Gateway updated</translation>
    </message>
    <message>
        <source>网关已添加</source>
        <translation>Gateway added</translation>
    </message>
    <message>
        <source>网关未保存：数据文件夹无法写入（只读或已满）</source>
        <translation>Gateway not saved: the data folder cannot be written (read-only or full)</translation>
    </message>
</context>
<context>
    <name>ServerListScreen</name>
    <message>
        <source>打开侧边栏</source>
        <translation>Open sidebar</translation>
    </message>
    <message>
        <source>网关管理</source>
        <translation>Gateways</translation>
    </message>
    <message>
        <source>添加网关</source>
        <translation>Add gateway</translation>
    </message>
    <message>
        <source>暂无网关</source>
        <translation>No gateways</translation>
    </message>
    <message>
        <source>点击下方按钮添加网关</source>
        <translation>Click the button below to add a gateway</translation>
    </message>
    <message>
        <source>共 %1 个网关</source>
        <translation>%1 gateways</translation>
    </message>
    <message>
        <source>删除</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>确认删除</source>
        <translation>Confirm deletion</translation>
    </message>
    <message>
        <source>确认删除 %1 吗？</source>
        <translation>Delete %1?</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>网关已删除</source>
        <translation>Gateway deleted</translation>
    </message>
</context>
<context>
    <name>SessionRenameDialog</name>
    <message>
        <source>修改会话名称</source>
        <translation>Rename session</translation>
    </message>
    <message>
        <source>会话名称</source>
        <translation>Session name</translation>
    </message>
    <message>
        <source>请输入会话名称</source>
        <translation>Enter a session name</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>保存</source>
        <translation>Save</translation>
    </message>
</context>
<context>
    <name>SettingScreen</name>
    <message>
        <source>打开侧边栏</source>
        <translation>Open sidebar</translation>
    </message>
    <message>
        <source>设置</source>
        <translation>Settings</translation>
    </message>
    <message>
        <source>语言</source>
        <translation>Language</translation>
    </message>
    <message>
        <source>界面显示的语言</source>
        <translation>The language of the windows</translation>
    </message>
    <message>
        <source>跟随系统</source>
        <translation>Follow the system</translation>
    </message>
    <message>
        <source>对话中说话打断语音</source>
        <translation>Speaking interrupts the voice reply</translation>
    </message>
    <message>
        <source>建议支持AEC设备或连接耳机使用</source>
        <translation>Best with an echo-cancelling device or headphones</translation>
    </message>
    <message>
        <source>使用Openclaw TTS</source>
        <translation>Use OpenClaw TTS</translation>
    </message>
    <message>
        <source>需要先配置OpenClaw的TTS</source>
        <translation>Set up OpenClaw's TTS first</translation>
    </message>
    <message>
        <source>OpenClaw TTS 配置说明</source>
        <translation>OpenClaw TTS setup</translation>
    </message>
    <message>
        <source>Talk 语音设置</source>
        <translation>Talk voice settings</translation>
    </message>
    <message>
        <source>音色</source>
        <translation>Voice</translation>
    </message>
    <message>
        <source>不可用</source>
        <translation>Unavailable</translation>
    </message>
    <message>
        <source>无可用音色</source>
        <translation>No voices available</translation>
    </message>
    <message>
        <source>默认</source>
        <translation>Default</translation>
    </message>
    <message>
        <source>音量</source>
        <translation>Volume</translation>
    </message>
    <message>
        <source>最大</source>
        <translation>Loudest</translation>
    </message>
    <message>
        <source>正常</source>
        <translation>Normal</translation>
    </message>
    <message>
        <source>禁音</source>
        <translation>Mute</translation>
    </message>
    <message>
        <source>音调</source>
        <translation>Pitch</translation>
    </message>
    <message>
        <source>最高</source>
        <translation>Highest</translation>
    </message>
    <message>
        <source>最低</source>
        <translation>Lowest</translation>
    </message>
    <message>
        <source>速度</source>
        <translation>Speed</translation>
    </message>
    <message>
        <source>最快</source>
        <translation>Fastest</translation>
    </message>
    <message>
        <source>最慢</source>
        <translation>Slowest</translation>
    </message>
    <message>
        <source>使用指南</source>
        <translation>User guide</translation>
    </message>
    <message>
        <source>本机模型配置</source>
        <translation>Models on this computer</translation>
    </message>
    <message>
        <source>导出诊断信息</source>
        <translation>Export diagnostics</translation>
    </message>
    <message>
        <source>打开日志文件夹</source>
        <translation>Open log folder</translation>
    </message>
    <message>
        <source>关于</source>
        <translation>About</translation>
    </message>
    <message>
        <source>通知</source>
        <translation>Notifications</translation>
    </message>
</context>
<context>
    <name>SetupModelScreen</name>
    <message>
        <source>配置模型能力</source>
        <translation>Set up a model</translation>
    </message>
    <message>
        <source>填写模型信息后，KelvarDesk 会直接添加模型并验证一次对话。</source>
        <translation>Fill in the model's details; KelvarDesk adds the model and checks it with one exchange.</translation>
    </message>
    <message>
        <source>供应商</source>
        <translation>Provider</translation>
    </message>
    <message>
        <source>例如 https://api.openai.com/v1</source>
        <translation>e.g. https://api.openai.com/v1</translation>
    </message>
    <message>
        <source>模型名称</source>
        <translation>Model name</translation>
    </message>
    <message>
        <source>例如 deepseek-chat</source>
        <translation>e.g. deepseek-chat</translation>
    </message>
    <message>
        <source>请输入 API Key</source>
        <translation>Enter the API key</translation>
    </message>
    <message>
        <source>开始聊天</source>
        <translation>Start chatting</translation>
    </message>
    <message>
        <source>保存并验证</source>
        <translation>Save and check</translation>
    </message>
</context>
<context>
    <name>SetupModelViewModel</name>
    <message>
        <source>填写模型配置</source>
        <translation>Fill in the model settings</translation>
    </message>
    <message>
        <source>正在保存模型配置</source>
        <translation>Saving the model settings</translation>
    </message>
    <message>
        <source>正在验证模型对话</source>
        <translation>Checking the model</translation>
    </message>
    <message>
        <source>模型已配置成功</source>
        <translation>The model is set up</translation>
    </message>
    <message>
        <source>配置未完成</source>
        <translation>Setup not finished</translation>
    </message>
    <message>
        <source>选择供应商并填写可编辑的 Base URL、模型和 API Key。</source>
        <translation>Choose a provider and fill in the Base URL, model and API key.</translation>
    </message>
    <message>
        <source>正在将供应商、模型和 API Key 写入 OpenClaw。</source>
        <translation>Writing the provider, model and API key to OpenClaw.</translation>
    </message>
    <message>
        <source>正在发送一次最小测试消息，请稍候。</source>
        <translation>Sending one small test message; please wait.</translation>
    </message>
    <message>
        <source>模型已添加，可以开始聊天。</source>
        <translation>The model is added; you can start chatting.</translation>
    </message>
    <message>
        <source>请检查填写内容后重试。</source>
        <translation>Check what you entered and try again.</translation>
    </message>
    <message>
        <source>未找到当前服务器，请先手动配置服务器</source>
        <translation>The current server was not found; set up a server by hand first</translation>
    </message>
    <message>
        <source>请选择供应商</source>
        <translation>Choose a provider</translation>
    </message>
    <message>
        <source>请输入 Base URL</source>
        <translation>Enter the Base URL</translation>
    </message>
    <message>
        <source>Base URL 格式不正确</source>
        <translation>The Base URL is malformed</translation>
    </message>
    <message>
        <source>请选择模型</source>
        <translation>Choose a model</translation>
    </message>
    <message>
        <source>请输入 API Key</source>
        <translation>Enter the API key</translation>
    </message>
    <message>
        <source>无法连接到网关，请确认 OpenClaw Gateway 正在运行</source>
        <translation>Cannot connect to the gateway; make sure the OpenClaw Gateway is running</translation>
    </message>
    <message>
        <source>OpenClaw config.get 未返回 base hash</source>
        <translation>OpenClaw config.get returned no base hash</translation>
    </message>
    <message>
        <source>模型没有返回有效内容</source>
        <translation>The model returned nothing usable</translation>
    </message>
    <message>
        <source>模型对话验证失败</source>
        <translation>The model check failed</translation>
    </message>
    <message>
        <source>模型对话验证超时</source>
        <translation>The model check timed out</translation>
    </message>
    <message>
        <source>API Key 无效，请检查后重试</source>
        <translation>Invalid API key; check it and try again</translation>
    </message>
    <message>
        <source>API Key 没有调用该模型的权限</source>
        <translation>The API key may not use this model</translation>
    </message>
    <message>
        <source>Base URL 或模型名称不正确</source>
        <translation>Wrong Base URL or model name</translation>
    </message>
    <message>
        <source>请求受限或账户额度不足，请稍后重试</source>
        <translation>Rate-limited or out of quota; try again later</translation>
    </message>
    <message>
        <source>模型响应超时，请检查 Base URL 和网络</source>
        <translation>The model timed out; check the Base URL and network</translation>
    </message>
    <message>
        <source>模型配置验证失败，请检查填写内容后重试</source>
        <translation>The model settings failed their check; check what you entered and try again</translation>
    </message>
    <message>
        <source>：</source>
        <translation>: </translation>
    </message>
    <message>
        <source>模型对话验证已中止</source>
        <translation>The model check was stopped</translation>
    </message>
</context>
<context>
    <name>SetupScreen</name>
    <message>
        <source>保存本机网关失败，请重试</source>
        <translation>Saving the local gateway failed; try again</translation>
    </message>
    <message>
        <source>连接失败：%1</source>
        <translation>Connection failed: %1</translation>
    </message>
    <message>
        <source>返回</source>
        <translation>Back</translation>
    </message>
    <message>
        <source>安装OpenClaw</source>
        <translation>Install OpenClaw</translation>
    </message>
    <message>
        <source>KelvarDesk 会自动检测、安装并连接本机 OpenClaw。</source>
        <translation>KelvarDesk finds, installs and connects to OpenClaw on this computer by itself.</translation>
    </message>
</context>
<context>
    <name>SetupViewModel</name>
    <message>
        <source>正在检测环境</source>
        <translation>Checking this computer</translation>
    </message>
    <message>
        <source>本机 OpenClaw 已就绪</source>
        <translation>OpenClaw on this computer is ready</translation>
    </message>
    <message>
        <source>需要启动 OpenClaw</source>
        <translation>OpenClaw needs to be started</translation>
    </message>
    <message>
        <source>正在启动 OpenClaw</source>
        <translation>Starting OpenClaw</translation>
    </message>
    <message>
        <source>需要安装 OpenClaw</source>
        <translation>OpenClaw needs to be installed</translation>
    </message>
    <message>
        <source>正在安装 OpenClaw</source>
        <translation>Installing OpenClaw</translation>
    </message>
    <message>
        <source>安装完成</source>
        <translation>Installed</translation>
    </message>
    <message>
        <source>处理失败</source>
        <translation>Failed</translation>
    </message>
    <message>
        <source>检查本机是否已安装并运行 OpenClaw。</source>
        <translation>Checking whether OpenClaw is installed and running on this computer.</translation>
    </message>
    <message>
        <source>检测到网关端口 %1，可以直接开始使用。</source>
        <translation>Found the gateway on port %1; you can start right away.</translation>
    </message>
    <message>
        <source>已安装 OpenClaw，但本机网关暂未运行。</source>
        <translation>OpenClaw is installed, but the local gateway is not running.</translation>
    </message>
    <message>
        <source>启动完成后会自动连接。</source>
        <translation>It connects by itself once started.</translation>
    </message>
    <message>
        <source>将使用国内镜像自动安装 Node.js 与 OpenClaw。</source>
        <translation>Node.js and OpenClaw will be installed from mirrors in China.</translation>
    </message>
    <message>
        <source>安装过程可能需要几分钟，请保持网络连接。</source>
        <translation>Installing may take a few minutes; stay online.</translation>
    </message>
    <message>
        <source> 已安装，接下来会检测网关。</source>
        <translation> installed; the gateway is checked next.</translation>
    </message>
    <message>
        <source>请重试，或检查网络与本机权限。</source>
        <translation>Try again, or check the network and this computer's permissions.</translation>
    </message>
    <message>
        <source>开始使用</source>
        <translation>Get started</translation>
    </message>
    <message>
        <source>启动 OpenClaw</source>
        <translation>Start OpenClaw</translation>
    </message>
    <message>
        <source>自动安装</source>
        <translation>Install automatically</translation>
    </message>
    <message>
        <source>继续检测</source>
        <translation>Check again</translation>
    </message>
    <message>
        <source>重试</source>
        <translation>Retry</translation>
    </message>
    <message>
        <source>正在检测本机 OpenClaw...</source>
        <translation>Looking for OpenClaw on this computer...</translation>
    </message>
    <message>
        <source>已检测到本机网关（端口 %1）</source>
        <translation>Found the local gateway (port %1)</translation>
    </message>
    <message>
        <source>已安装 OpenClaw，但网关未运行</source>
        <translation>OpenClaw is installed, but the gateway is not running</translation>
    </message>
    <message>
        <source>未检测到 OpenClaw，需要安装</source>
        <translation>OpenClaw not found; it needs to be installed</translation>
    </message>
    <message>
        <source>开始安装 OpenClaw...</source>
        <translation>Installing OpenClaw...</translation>
    </message>
    <message>
        <source> 安装完成</source>
        <translation> installed</translation>
    </message>
    <message>
        <source>网关启动后仍无法连接，请稍后重试</source>
        <translation>The gateway started but cannot be reached; try again later</translation>
    </message>
    <message>
        <source>OpenClaw 网关已启动（端口 %1）</source>
        <translation>The OpenClaw gateway started (port %1)</translation>
    </message>
    <message>
        <source>添加本机服务器失败：</source>
        <translation>Adding the local server failed: </translation>
    </message>
    <message>
        <source>已添加本机网关: </source>
        <translation>Added the local gateway: </translation>
    </message>
    <message>
        <source>已保存本机网关，但读取模型配置失败：</source>
        <translation>Saved the local gateway, but reading the model settings failed: </translation>
    </message>
    <message>
        <source>未检测到已配置模型，需要完成模型配置</source>
        <translation>No model is set up; finish the model setup</translation>
    </message>
    <message>
        <source>检测到已配置模型 %1 个</source>
        <translation>Found %1 models set up</translation>
    </message>
    <message>
        <source>本机网关未在线（尚无检测结果），请先启动网关再连接</source>
        <translation>The local gateway is not online (not checked yet); start it before connecting</translation>
    </message>
    <message>
        <source>本机网关未在线：已安装 OpenClaw，端口探测结果：</source>
        <translation>The local gateway is not online: OpenClaw is installed, port check: </translation>
    </message>
    <message>
        <source>未发现在监听的网关端口</source>
        <translation>no gateway port is listening</translation>
    </message>
    <message>
        <source>本机网关未在线：未检测到 OpenClaw CLI（openclaw --version 执行失败）</source>
        <translation>The local gateway is not online: the OpenClaw CLI was not found (openclaw --version failed)</translation>
    </message>
</context>
<context>
    <name>SidebarViewModel</name>
    <message>
        <source>网关尚未连接</source>
        <translation>Not connected to a gateway yet</translation>
    </message>
    <message>
        <source>创建会话失败：</source>
        <translation>Creating the session failed: </translation>
    </message>
    <message>
        <source>修改会话名称失败：</source>
        <translation>Renaming the session failed: </translation>
    </message>
    <message>
        <source>删除会话失败：</source>
        <translation>Deleting the session failed: </translation>
    </message>
    <message>
        <source>暂无可分享的网关配置</source>
        <translation>No gateway settings to share</translation>
    </message>
</context>
<context>
    <name>SidebarWidget</name>
    <message>
        <source>设置</source>
        <translation>Settings</translation>
    </message>
    <message>
        <source>聊天</source>
        <translation>Chat</translation>
    </message>
    <message>
        <source>技能</source>
        <translation>Skills</translation>
    </message>
    <message>
        <source>定时任务</source>
        <translation>Scheduled jobs</translation>
    </message>
    <message>
        <source>网关管理</source>
        <translation>Gateways</translation>
    </message>
    <message>
        <source>创建中...</source>
        <translation>Creating...</translation>
    </message>
    <message>
        <source>新建会话</source>
        <translation>New session</translation>
    </message>
    <message>
        <source>最近</source>
        <translation>Recent</translation>
    </message>
    <message>
        <source>%1 个提问待回答</source>
        <translation>%1 questions waiting</translation>
    </message>
    <message>
        <source>暂无会话</source>
        <translation>No sessions</translation>
    </message>
    <message>
        <source>配对设备</source>
        <translation>Pair a device</translation>
    </message>
    <message>
        <source>改名</source>
        <translation>Rename</translation>
    </message>
    <message>
        <source>删除</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>确认删除</source>
        <translation>Confirm deletion</translation>
    </message>
    <message>
        <source>确认删除 %1 吗？</source>
        <translation>Delete %1?</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>SkillDetailSheet</name>
    <message>
        <source>技能已不存在，请刷新列表</source>
        <translation>The skill no longer exists; refresh the list</translation>
    </message>
    <message>
        <source>该技能没有提供描述。</source>
        <translation>This skill has no description.</translation>
    </message>
    <message>
        <source>该技能已启用，但还缺少：
</source>
        <translation>This skill is enabled but still lacks:
</translation>
    </message>
    <message>
        <source>该技能已启用，但当前环境还跑不起来（依赖或密钥未就绪）。</source>
        <translation>This skill is enabled but cannot run here yet (dependencies or keys missing).</translation>
    </message>
    <message>
        <source>启用</source>
        <translation>Enable</translation>
    </message>
    <message>
        <source>关闭</source>
        <translation>Turn off</translation>
    </message>
</context>
<context>
    <name>SkillScreen</name>
    <message>
        <source>全部</source>
        <translation>All</translation>
    </message>
    <message>
        <source>就绪</source>
        <translation>Ready</translation>
    </message>
    <message>
        <source>关闭</source>
        <translation>Off</translation>
    </message>
    <message>
        <source>%1 已启用</source>
        <translation>%1 enabled</translation>
    </message>
    <message>
        <source>%1 已关闭</source>
        <translation>%1 turned off</translation>
    </message>
    <message>
        <source>%1 状态切换失败</source>
        <translation>Switching %1 failed</translation>
    </message>
    <message>
        <source>打开侧边栏</source>
        <translation>Open sidebar</translation>
    </message>
    <message>
        <source>技能管理</source>
        <translation>Skills</translation>
    </message>
    <message>
        <source>搜索 ClawHub</source>
        <translation>Search ClawHub</translation>
    </message>
    <message>
        <source>该分类下暂无技能</source>
        <translation>No skills in this category</translation>
    </message>
    <message>
        <source>「%1」分类下没有匹配的条目，换个筛选看看。</source>
        <translation>Nothing matches in “%1”; try another filter.</translation>
    </message>
    <message>
        <source>松开刷新</source>
        <translation>Release to refresh</translation>
    </message>
    <message>
        <source>下拉刷新</source>
        <translation>Pull to refresh</translation>
    </message>
</context>
<context>
    <name>SkillSearchScreen</name>
    <message>
        <source>在 ClawHub 上查找</source>
        <translation>Find on ClawHub</translation>
    </message>
    <message>
        <source>搜索注册表元数据。Gateway 会在下载前再次验证信任状态。</source>
        <translation>Searches the registry's metadata. The Gateway checks trust again before downloading.</translation>
    </message>
    <message>
        <source>搜索 ClawHub</source>
        <translation>Search ClawHub</translation>
    </message>
    <message>
        <source>正在搜索</source>
        <translation>Searching</translation>
    </message>
    <message>
        <source>搜索</source>
        <translation>Search</translation>
    </message>
    <message>
        <source>当前网关不支持 ClawHub 搜索与安装，请升级 Gateway 后重试。</source>
        <translation>This gateway does not support ClawHub search and install; upgrade the Gateway and try again.</translation>
    </message>
    <message>
        <source>输入关键词后点右侧放大镜，搜索 ClawHub 上可安装的技能。</source>
        <translation>Type keywords and click the magnifier to search ClawHub for skills to install.</translation>
    </message>
</context>
<context>
    <name>SkillStatus</name>
    <message>
        <source>就绪</source>
        <translation>Ready</translation>
    </message>
    <message>
        <source>需要设置</source>
        <translation>Needs setup</translation>
    </message>
    <message>
        <source>关闭</source>
        <translation>Off</translation>
    </message>
</context>
<context>
    <name>SkillTile</name>
    <message>
        <source>启用 %1</source>
        <translation>Enable %1</translation>
    </message>
</context>
<context>
    <name>SkillViewModel</name>
    <message>
        <source>已安装</source>
        <translation>Installed</translation>
    </message>
    <message>
        <source>安装中</source>
        <translation>Installing</translation>
    </message>
    <message>
        <source>加载中</source>
        <translation>Loading</translation>
    </message>
    <message>
        <source>安装</source>
        <translation>Install</translation>
    </message>
    <message>
        <source>查看</source>
        <translation>View</translation>
    </message>
    <message>
        <source>通过</source>
        <translation>Passed</translation>
    </message>
    <message>
        <source>可疑</source>
        <translation>Suspicious</translation>
    </message>
    <message>
        <source>已拦截</source>
        <translation>Blocked</translation>
    </message>
    <message>
        <source>未知</source>
        <translation>Unknown</translation>
    </message>
</context>
<context>
    <name>SpeechRecognizer</name>
    <message>
        <source>未检测到可用麦克风输入设备</source>
        <translation>No usable microphone found</translation>
    </message>
    <message>
        <source>语音引擎初始化失败</source>
        <translation>The speech engine failed to start</translation>
    </message>
    <message>
        <source>语音引擎未初始化成功：</source>
        <translation>The speech engine did not start: </translation>
    </message>
    <message>
        <source>语音引擎未初始化完成，无法录音</source>
        <translation>The speech engine is not ready; cannot record</translation>
    </message>
    <message>
        <source>未获得麦克风权限，请在系统设置中允许访问麦克风</source>
        <translation>No microphone permission; allow microphone access in the system settings</translation>
    </message>
    <message>
        <source>当前平台不支持 pcm16bits 编码</source>
        <translation>This platform does not support pcm16bits encoding</translation>
    </message>
    <message>
        <source>启动录音失败：</source>
        <translation>Recording failed to start: </translation>
    </message>
    <message>
        <source>
若提示与麦克风设备相关，请检查 系统设置-隐私-麦克风-“允许桌面应用访问你的麦克风”是否开启</source>
        <translation>
If it is about the microphone, check System settings › Privacy › Microphone › “Let desktop apps access your microphone”</translation>
    </message>
</context>
<context>
    <name>TimePickerDialog</name>
    <message>
        <source>选择时间</source>
        <translation>Choose a time</translation>
    </message>
    <message>
        <source>时</source>
        <translation>h</translation>
    </message>
    <message>
        <source>分</source>
        <translation>min</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>ToolCallRows</name>
    <message>
        <source>等待批准</source>
        <translation>Awaiting approval</translation>
    </message>
    <message>
        <source>完成</source>
        <translation>Done</translation>
    </message>
    <message>
        <source>失败</source>
        <translation>Failed</translation>
    </message>
    <message>
        <source>运行中</source>
        <translation>Running</translation>
    </message>
    <message>
        <source>（无输出）</source>
        <translation>(no output)</translation>
    </message>
    <message>
        <source>展开全部（共 %1 行）</source>
        <translation>Show all (%1 lines)</translation>
    </message>
</context>
<context>
    <name>TypingIndicator</name>
    <message>
        <source>正在输入</source>
        <translation>Typing</translation>
    </message>
</context>
<context>
    <name>VoiceInputButton</name>
    <message>
        <source>取消发送</source>
        <translation>Sending cancelled</translation>
    </message>
</context>
<context>
    <name>VoiceInputViewModel</name>
    <message>
        <source>按住说话</source>
        <translation>Hold to talk</translation>
    </message>
    <message>
        <source>松开手指，取消发送</source>
        <translation>Release to cancel</translation>
    </message>
    <message>
        <source>松开发送，上滑取消</source>
        <translation>Release to send, slide up to cancel</translation>
    </message>
</context>
<context>
    <name>VoiceScreen</name>
    <message>
        <source>对话模式</source>
        <translation>Conversation mode</translation>
    </message>
    <message>
        <source>关闭语音播放</source>
        <translation>Turn off spoken replies</translation>
    </message>
    <message>
        <source>开启语音播放</source>
        <translation>Turn on spoken replies</translation>
    </message>
    <message>
        <source>隐藏字幕</source>
        <translation>Hide subtitles</translation>
    </message>
    <message>
        <source>显示字幕</source>
        <translation>Show subtitles</translation>
    </message>
    <message>
        <source>隐藏形象</source>
        <translation>Hide avatar</translation>
    </message>
    <message>
        <source>显示形象</source>
        <translation>Show avatar</translation>
    </message>
    <message>
        <source>停止聆听</source>
        <translation>Stop listening</translation>
    </message>
    <message>
        <source>开始聆听</source>
        <translation>Start listening</translation>
    </message>
</context>
</TS>
