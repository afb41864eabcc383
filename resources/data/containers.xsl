<?xml version="1.0" encoding="UTF-8"?>
<!--
  Skin step run before the layout step: copies the site document unchanged, except that the
  data containers of the layout become iterators over their "src" inside the HTML that shows
  them.

    kx:grid          a table, one row per item and one cell holding the grid's content
    kx:list          an ordered list, one list item per item holding the list's content
    kx:bulleted-list a bulleted list, one list item per item holding the item's text

  kx:getGridPos(), kx:getGridColumn() and kx:getListPos() read the position of the iterator
  that repeats the items. The container's id goes on the iterator, so messages about its
  "src" point at the container.
-->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform"
                xmlns:kx="http://www.dolvane.example/kestrune/xsl/1.0"
                exclude-result-prefixes="kx">
  <xsl:output method="xml" omit-xml-declaration="yes"
              cdata-section-elements="kx:text kx:xsl-script kx:stylesheet"/>

  <xsl:template match="@*|node()">
    <xsl:copy>
      <xsl:apply-templates select="@*|node()"/>
    </xsl:copy>
  </xsl:template>

  <!-- A part of the document with no layout in or around it holds no container: it is
       copied whole, which is much quicker than node by node. -->
  <xsl:template match="*[not(ancestor-or-self::kx:layout) and not(.//kx:layout)]">
    <xsl:copy-of select="."/>
  </xsl:template>

  <!-- The iterator that repeats a container's items; the item markup is its content. -->
  <xsl:template name="item-iterator">
    <xsl:param name="item-content"/>
    <kx:iterator>
      <xsl:copy-of select="@src|@kxid|@kxsupid"/>
      <xsl:copy-of select="$item-content"/>
    </kx:iterator>
  </xsl:template>

  <xsl:template match="kx:layout//kx:grid">
    <table>
      <xsl:call-template name="item-iterator">
        <xsl:with-param name="item-content">
          <tr><td><xsl:apply-templates select="node()"/></td></tr>
        </xsl:with-param>
      </xsl:call-template>
    </table>
  </xsl:template>

  <xsl:template match="kx:layout//kx:list">
    <ol>
      <xsl:call-template name="item-iterator">
        <xsl:with-param name="item-content">
          <li><xsl:apply-templates select="node()"/></li>
        </xsl:with-param>
      </xsl:call-template>
    </ol>
  </xsl:template>

  <xsl:template match="kx:layout//kx:bulleted-list">
    <ul>
      <xsl:call-template name="item-iterator">
        <xsl:with-param name="item-content">
          <li><kx:text>=.</kx:text></li>
        </xsl:with-param>
      </xsl:call-template>
    </ul>
  </xsl:template>
</xsl:stylesheet>
