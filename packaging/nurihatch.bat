@REM 塗りハッチ２：クリックした閉じた領域をハッチング
REM #jww
REM #cd
REM #hf
REM #zz
REM #zc
REM #zw
REM #h2
REM #hc ハッチングする範囲を選択して下さい
REM #g1
REM #ht10
REM #e
nurihatch.exe
