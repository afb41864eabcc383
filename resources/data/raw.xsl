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

  <xsl:template match="@*">
    <xsl:attribute name="{local-name()}">
      <xsl:value-of select="."/>
    </xsl:attribute>
  </xsl:template>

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
