<?xml version="1.0" encoding="UTF-8"?>
<!-- Writes one generated page as HTML text: the header nodes, the html element and the
     footer nodes. kx:raw content and kx:cdata marked disable-output-escaping="yes" are
     written unescaped; other kx: wrappers vanish and leave their content. -->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform"
                xmlns:kx="http://www.dolvane.example/kestrune/xsl/1.0"
                exclude-result-prefixes="kx">
  <xsl:output method="html" encoding="UTF-8" indent="no"/>

  <xsl:template match="/">
    <xsl:apply-templates/>
  </xsl:template>

  <!-- Elements of the page are written without the namespaces of the pages document. -->
  <xsl:template match="*">
    <xsl:element name="{local-name()}">
      <xsl:apply-templates select="@*"/>
      <xsl:apply-templates/>
    </xsl:element>
  </xsl:template>

  <xsl:template match="@*[namespace-uri() != '']">
    <xsl:attribute name="{local-name()}">
      <xsl:value-of select="."/>
    </xsl:attribute>
  </xsl:template>

  <!-- The same, for attributes without a namespace and for the elements of HTML, by copies and
       literal elements: the general templates make libxslt work out each name anew, and every
       page of a site comes through here. -->
  <xsl:template match="@*">
    <xsl:copy/>
  </xsl:template>

  <xsl:template match="a"><a><xsl:apply-templates select="@*"/><xsl:apply-templates/></a></xsl:template>
  <xsl:template match="abbr"><abbr><xsl:apply-templates select="@*"/><xsl:apply-templates/></abbr></xsl:template>
  <xsl:template match="acronym"><acronym><xsl:apply-templates select="@*"/><xsl:apply-templates/></acronym></xsl:template>
  <xsl:template match="address"><address><xsl:apply-templates select="@*"/><xsl:apply-templates/></address></xsl:template>
  <xsl:template match="applet"><applet><xsl:apply-templates select="@*"/><xsl:apply-templates/></applet></xsl:template>
  <xsl:template match="area"><area><xsl:apply-templates select="@*"/><xsl:apply-templates/></area></xsl:template>
  <xsl:template match="article"><article><xsl:apply-templates select="@*"/><xsl:apply-templates/></article></xsl:template>
  <xsl:template match="aside"><aside><xsl:apply-templates select="@*"/><xsl:apply-templates/></aside></xsl:template>
  <xsl:template match="audio"><audio><xsl:apply-templates select="@*"/><xsl:apply-templates/></audio></xsl:template>
  <xsl:template match="b"><b><xsl:apply-templates select="@*"/><xsl:apply-templates/></b></xsl:template>
  <xsl:template match="base"><base><xsl:apply-templates select="@*"/><xsl:apply-templates/></base></xsl:template>
  <xsl:template match="basefont"><basefont><xsl:apply-templates select="@*"/><xsl:apply-templates/></basefont></xsl:template>
  <xsl:template match="bdi"><bdi><xsl:apply-templates select="@*"/><xsl:apply-templates/></bdi></xsl:template>
  <xsl:template match="bdo"><bdo><xsl:apply-templates select="@*"/><xsl:apply-templates/></bdo></xsl:template>
  <xsl:template match="big"><big><xsl:apply-templates select="@*"/><xsl:apply-templates/></big></xsl:template>
  <xsl:template match="blockquote"><blockquote><xsl:apply-templates select="@*"/><xsl:apply-templates/></blockquote></xsl:template>
  <xsl:template match="body"><body><xsl:apply-templates select="@*"/><xsl:apply-templates/></body></xsl:template>
  <xsl:template match="br"><br><xsl:apply-templates select="@*"/><xsl:apply-templates/></br></xsl:template>
  <xsl:template match="button"><button><xsl:apply-templates select="@*"/><xsl:apply-templates/></button></xsl:template>
  <xsl:template match="canvas"><canvas><xsl:apply-templates select="@*"/><xsl:apply-templates/></canvas></xsl:template>
  <xsl:template match="caption"><caption><xsl:apply-templates select="@*"/><xsl:apply-templates/></caption></xsl:template>
  <xsl:template match="center"><center><xsl:apply-templates select="@*"/><xsl:apply-templates/></center></xsl:template>
  <xsl:template match="cite"><cite><xsl:apply-templates select="@*"/><xsl:apply-templates/></cite></xsl:template>
  <xsl:template match="code"><code><xsl:apply-templates select="@*"/><xsl:apply-templates/></code></xsl:template>
  <xsl:template match="col"><col><xsl:apply-templates select="@*"/><xsl:apply-templates/></col></xsl:template>
  <xsl:template match="colgroup"><colgroup><xsl:apply-templates select="@*"/><xsl:apply-templates/></colgroup></xsl:template>
  <xsl:template match="data"><data><xsl:apply-templates select="@*"/><xsl:apply-templates/></data></xsl:template>
  <xsl:template match="datalist"><datalist><xsl:apply-templates select="@*"/><xsl:apply-templates/></datalist></xsl:template>
  <xsl:template match="dd"><dd><xsl:apply-templates select="@*"/><xsl:apply-templates/></dd></xsl:template>
  <xsl:template match="del"><del><xsl:apply-templates select="@*"/><xsl:apply-templates/></del></xsl:template>
  <xsl:template match="details"><details><xsl:apply-templates select="@*"/><xsl:apply-templates/></details></xsl:template>
  <xsl:template match="dfn"><dfn><xsl:apply-templates select="@*"/><xsl:apply-templates/></dfn></xsl:template>
  <xsl:template match="dialog"><dialog><xsl:apply-templates select="@*"/><xsl:apply-templates/></dialog></xsl:template>
  <xsl:template match="dir"><dir><xsl:apply-templates select="@*"/><xsl:apply-templates/></dir></xsl:template>
  <xsl:template match="div"><div><xsl:apply-templates select="@*"/><xsl:apply-templates/></div></xsl:template>
  <xsl:template match="dl"><dl><xsl:apply-templates select="@*"/><xsl:apply-templates/></dl></xsl:template>
  <xsl:template match="dt"><dt><xsl:apply-templates select="@*"/><xsl:apply-templates/></dt></xsl:template>
  <xsl:template match="em"><em><xsl:apply-templates select="@*"/><xsl:apply-templates/></em></xsl:template>
  <xsl:template match="embed"><embed><xsl:apply-templates select="@*"/><xsl:apply-templates/></embed></xsl:template>
  <xsl:template match="fieldset"><fieldset><xsl:apply-templates select="@*"/><xsl:apply-templates/></fieldset></xsl:template>
  <xsl:template match="figcaption"><figcaption><xsl:apply-templates select="@*"/><xsl:apply-templates/></figcaption></xsl:template>
  <xsl:template match="figure"><figure><xsl:apply-templates select="@*"/><xsl:apply-templates/></figure></xsl:template>
  <xsl:template match="font"><font><xsl:apply-templates select="@*"/><xsl:apply-templates/></font></xsl:template>
  <xsl:template match="footer"><footer><xsl:apply-templates select="@*"/><xsl:apply-templates/></footer></xsl:template>
  <xsl:template match="form"><form><xsl:apply-templates select="@*"/><xsl:apply-templates/></form></xsl:template>
  <xsl:template match="frame"><frame><xsl:apply-templates select="@*"/><xsl:apply-templates/></frame></xsl:template>
  <xsl:template match="frameset"><frameset><xsl:apply-templates select="@*"/><xsl:apply-templates/></frameset></xsl:template>
  <xsl:template match="h1"><h1><xsl:apply-templates select="@*"/><xsl:apply-templates/></h1></xsl:template>
  <xsl:template match="h2"><h2><xsl:apply-templates select="@*"/><xsl:apply-templates/></h2></xsl:template>
  <xsl:template match="h3"><h3><xsl:apply-templates select="@*"/><xsl:apply-templates/></h3></xsl:template>
  <xsl:template match="h4"><h4><xsl:apply-templates select="@*"/><xsl:apply-templates/></h4></xsl:template>
  <xsl:template match="h5"><h5><xsl:apply-templates select="@*"/><xsl:apply-templates/></h5></xsl:template>
  <xsl:template match="h6"><h6><xsl:apply-templates select="@*"/><xsl:apply-templates/></h6></xsl:template>
  <xsl:template match="head"><head><xsl:apply-templates select="@*"/><xsl:apply-templates/></head></xsl:template>
  <xsl:template match="header"><header><xsl:apply-templates select="@*"/><xsl:apply-templates/></header></xsl:template>
  <xsl:template match="hgroup"><hgroup><xsl:apply-templates select="@*"/><xsl:apply-templates/></hgroup></xsl:template>
  <xsl:template match="hr"><hr><xsl:apply-templates select="@*"/><xsl:apply-templates/></hr></xsl:template>
  <xsl:template match="html"><html><xsl:apply-templates select="@*"/><xsl:apply-templates/></html></xsl:template>
  <xsl:template match="i"><i><xsl:apply-templates select="@*"/><xsl:apply-templates/></i></xsl:template>
  <xsl:template match="iframe"><iframe><xsl:apply-templates select="@*"/><xsl:apply-templates/></iframe></xsl:template>
  <xsl:template match="img"><img><xsl:apply-templates select="@*"/><xsl:apply-templates/></img></xsl:template>
  <xsl:template match="input"><input><xsl:apply-templates select="@*"/><xsl:apply-templates/></input></xsl:template>
  <xsl:template match="ins"><ins><xsl:apply-templates select="@*"/><xsl:apply-templates/></ins></xsl:template>
  <xsl:template match="isindex"><isindex><xsl:apply-templates select="@*"/><xsl:apply-templates/></isindex></xsl:template>
  <xsl:template match="kbd"><kbd><xsl:apply-templates select="@*"/><xsl:apply-templates/></kbd></xsl:template>
  <xsl:template match="label"><label><xsl:apply-templates select="@*"/><xsl:apply-templates/></label></xsl:template>
  <xsl:template match="legend"><legend><xsl:apply-templates select="@*"/><xsl:apply-templates/></legend></xsl:template>
  <xsl:template match="li"><li><xsl:apply-templates select="@*"/><xsl:apply-templates/></li></xsl:template>
  <xsl:template match="link"><link><xsl:apply-templates select="@*"/><xsl:apply-templates/></link></xsl:template>
  <xsl:template match="main"><main><xsl:apply-templates select="@*"/><xsl:apply-templates/></main></xsl:template>
  <xsl:template match="map"><map><xsl:apply-templates select="@*"/><xsl:apply-templates/></map></xsl:template>
  <xsl:template match="mark"><mark><xsl:apply-templates select="@*"/><xsl:apply-templates/></mark></xsl:template>
  <xsl:template match="menu"><menu><xsl:apply-templates select="@*"/><xsl:apply-templates/></menu></xsl:template>
  <xsl:template match="meta"><meta><xsl:apply-templates select="@*"/><xsl:apply-templates/></meta></xsl:template>
  <xsl:template match="meter"><meter><xsl:apply-templates select="@*"/><xsl:apply-templates/></meter></xsl:template>
  <xsl:template match="nav"><nav><xsl:apply-templates select="@*"/><xsl:apply-templates/></nav></xsl:template>
  <xsl:template match="noframes"><noframes><xsl:apply-templates select="@*"/><xsl:apply-templates/></noframes></xsl:template>
  <xsl:template match="noscript"><noscript><xsl:apply-templates select="@*"/><xsl:apply-templates/></noscript></xsl:template>
  <xsl:template match="object"><object><xsl:apply-templates select="@*"/><xsl:apply-templates/></object></xsl:template>
  <xsl:template match="ol"><ol><xsl:apply-templates select="@*"/><xsl:apply-templates/></ol></xsl:template>
  <xsl:template match="optgroup"><optgroup><xsl:apply-templates select="@*"/><xsl:apply-templates/></optgroup></xsl:template>
  <xsl:template match="option"><option><xsl:apply-templates select="@*"/><xsl:apply-templates/></option></xsl:template>
  <xsl:template match="output"><output><xsl:apply-templates select="@*"/><xsl:apply-templates/></output></xsl:template>
  <xsl:template match="p"><p><xsl:apply-templates select="@*"/><xsl:apply-templates/></p></xsl:template>
  <xsl:template match="param"><param><xsl:apply-templates select="@*"/><xsl:apply-templates/></param></xsl:template>
  <xsl:template match="picture"><picture><xsl:apply-templates select="@*"/><xsl:apply-templates/></picture></xsl:template>
  <xsl:template match="pre"><pre><xsl:apply-templates select="@*"/><xsl:apply-templates/></pre></xsl:template>
  <xsl:template match="progress"><progress><xsl:apply-templates select="@*"/><xsl:apply-templates/></progress></xsl:template>
  <xsl:template match="q"><q><xsl:apply-templates select="@*"/><xsl:apply-templates/></q></xsl:template>
  <xsl:template match="rp"><rp><xsl:apply-templates select="@*"/><xsl:apply-templates/></rp></xsl:template>
  <xsl:template match="rt"><rt><xsl:apply-templates select="@*"/><xsl:apply-templates/></rt></xsl:template>
  <xsl:template match="ruby"><ruby><xsl:apply-templates select="@*"/><xsl:apply-templates/></ruby></xsl:template>
  <xsl:template match="s"><s><xsl:apply-templates select="@*"/><xsl:apply-templates/></s></xsl:template>
  <xsl:template match="samp"><samp><xsl:apply-templates select="@*"/><xsl:apply-templates/></samp></xsl:template>
  <xsl:template match="script"><script><xsl:apply-templates select="@*"/><xsl:apply-templates/></script></xsl:template>
  <xsl:template match="search"><search><xsl:apply-templates select="@*"/><xsl:apply-templates/></search></xsl:template>
  <xsl:template match="section"><section><xsl:apply-templates select="@*"/><xsl:apply-templates/></section></xsl:template>
  <xsl:template match="select"><select><xsl:apply-templates select="@*"/><xsl:apply-templates/></select></xsl:template>
  <xsl:template match="small"><small><xsl:apply-templates select="@*"/><xsl:apply-templates/></small></xsl:template>
  <xsl:template match="source"><source><xsl:apply-templates select="@*"/><xsl:apply-templates/></source></xsl:template>
  <xsl:template match="span"><span><xsl:apply-templates select="@*"/><xsl:apply-templates/></span></xsl:template>
  <xsl:template match="strike"><strike><xsl:apply-templates select="@*"/><xsl:apply-templates/></strike></xsl:template>
  <xsl:template match="strong"><strong><xsl:apply-templates select="@*"/><xsl:apply-templates/></strong></xsl:template>
  <xsl:template match="style"><style><xsl:apply-templates select="@*"/><xsl:apply-templates/></style></xsl:template>
  <xsl:template match="sub"><sub><xsl:apply-templates select="@*"/><xsl:apply-templates/></sub></xsl:template>
  <xsl:template match="summary"><summary><xsl:apply-templates select="@*"/><xsl:apply-templates/></summary></xsl:template>
  <xsl:template match="sup"><sup><xsl:apply-templates select="@*"/><xsl:apply-templates/></sup></xsl:template>
  <xsl:template match="table"><table><xsl:apply-templates select="@*"/><xsl:apply-templates/></table></xsl:template>
  <xsl:template match="tbody"><tbody><xsl:apply-templates select="@*"/><xsl:apply-templates/></tbody></xsl:template>
  <xsl:template match="td"><td><xsl:apply-templates select="@*"/><xsl:apply-templates/></td></xsl:template>
  <xsl:template match="template"><template><xsl:apply-templates select="@*"/><xsl:apply-templates/></template></xsl:template>
  <xsl:template match="textarea"><textarea><xsl:apply-templates select="@*"/><xsl:apply-templates/></textarea></xsl:template>
  <xsl:template match="tfoot"><tfoot><xsl:apply-templates select="@*"/><xsl:apply-templates/></tfoot></xsl:template>
  <xsl:template match="th"><th><xsl:apply-templates select="@*"/><xsl:apply-templates/></th></xsl:template>
  <xsl:template match="thead"><thead><xsl:apply-templates select="@*"/><xsl:apply-templates/></thead></xsl:template>
  <xsl:template match="time"><time><xsl:apply-templates select="@*"/><xsl:apply-templates/></time></xsl:template>
  <xsl:template match="title"><title><xsl:apply-templates select="@*"/><xsl:apply-templates/></title></xsl:template>
  <xsl:template match="tr"><tr><xsl:apply-templates select="@*"/><xsl:apply-templates/></tr></xsl:template>
  <xsl:template match="track"><track><xsl:apply-templates select="@*"/><xsl:apply-templates/></track></xsl:template>
  <xsl:template match="tt"><tt><xsl:apply-templates select="@*"/><xsl:apply-templates/></tt></xsl:template>
  <xsl:template match="u"><u><xsl:apply-templates select="@*"/><xsl:apply-templates/></u></xsl:template>
  <xsl:template match="ul"><ul><xsl:apply-templates select="@*"/><xsl:apply-templates/></ul></xsl:template>
  <xsl:template match="var"><var><xsl:apply-templates select="@*"/><xsl:apply-templates/></var></xsl:template>
  <xsl:template match="video"><video><xsl:apply-templates select="@*"/><xsl:apply-templates/></video></xsl:template>
  <xsl:template match="wbr"><wbr><xsl:apply-templates select="@*"/><xsl:apply-templates/></wbr></xsl:template>

  <xsl:template match="kx:*">
    <xsl:apply-templates/>
  </xsl:template>

  <xsl:template match="kx:raw | kx:cdata[@disable-output-escaping = 'yes']">
    <xsl:apply-templates mode="raw"/>
  </xsl:template>

  <xsl:template match="text()" mode="raw">
    <xsl:value-of select="." disable-output-escaping="yes"/>
  </xsl:template>

  <xsl:template match="*" mode="raw">
    <xsl:apply-templates select="."/>
  </xsl:template>

  <xsl:template match="comment()">
    <xsl:copy/>
  </xsl:template>

  <xsl:template match="processing-instruction()"/>
</xsl:stylesheet>
